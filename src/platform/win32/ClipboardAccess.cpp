#include "platform/win32/ClipboardAccess.h"

#include <chrono>

#include "platform/Platform.h"
#include "platform/win32/SentMessages.h"

namespace relaypad::platform::win32 {
namespace {

using namespace std::chrono_literals;

// Programs keep the clipboard open for a few milliseconds at a time.
constexpr auto kOpenTimeout = 500ms;
constexpr auto kOpenPoll = 5ms;

}  // namespace

ClipboardAccess::ClipboardAccess(HWND owner) {
  if (!WaitHandlingSentMessages([owner] { return OpenClipboard(owner) != 0; }, kOpenTimeout, kOpenPoll)) {
    throw PlatformError("clipboard: another program keeps it open");
  }
}

ClipboardAccess::~ClipboardAccess() { CloseClipboard(); }

}  // namespace relaypad::platform::win32
