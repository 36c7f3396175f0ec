// The Windows program: the Win32 forms runtime, window system, keystroke sender and clipboard.
#include <cstdio>
#include <exception>

#include "platform/Platform.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32KeystrokeSender.h"
#include "platform/win32/Win32WindowSystem.h"
#include "ui/RelayPad.h"

int main() {
  using namespace relaypad::platform;
  try {
    win32::Win32Forms forms;
    win32::Win32WindowSystem windows;
    win32::Win32KeystrokeSender keys(windows);
    // Its change notifications reach this thread's message queue, which ends the idle loop's wait.
    win32::Win32Clipboard clipboard;
    Platform platform{windows, keys, clipboard, forms};
    relaypad::ui::RunRelayPad(platform);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relaypad: %s\n", error.what());
    // A program started from Explorer has no console to show that line.
    ::MessageBoxW(nullptr, win32::ToWide(error.what()).c_str(), L"RelayPad", MB_ICONEXCLAMATION | MB_OK);
    return 1;
  }
  return 0;
}
