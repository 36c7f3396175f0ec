#include "platform/win32/Win32WindowSystem.h"

#include <shlobj.h>

#include "platform/Cp932.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SentMessages.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxTitleBytes = 255;
// Enough units for any title of 255 bytes, a cut surrogate pair included.
constexpr int kTitleBufferUnits = 512;
// How long an activation may take to show; Wine carries it out asynchronously through the X server.
constexpr auto kActivationTimeout = 500ms;
constexpr auto kActivationPoll = 5ms;
constexpr UINT kRaise = SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS;

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<WindowHandle>*>(windows)->push_back(ToHandle(window));
  return TRUE;
}

void Activate(HWND window) {
  if (::SetForegroundWindow(window)) return;
  // Windows lets only the program the user works with hand the activation on; joining its input for the call
  // makes RelayPad that program.
  const DWORD own = ::GetCurrentThreadId();
  const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  if (foreground != 0 && foreground != own && ::AttachThreadInput(own, foreground, TRUE)) {
    ::SetForegroundWindow(window);
    ::AttachThreadInput(own, foreground, FALSE);
  }
}

}  // namespace

WindowHandle Win32WindowSystem::GetActiveWindow() {
  const HWND foreground = ::GetForegroundWindow();
  return foreground == ::GetDesktopWindow() ? 0 : ToHandle(foreground);
}

Point Win32WindowSystem::GetCursorPos() {
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return {};
  return {static_cast<int>(cursor.x), static_cast<int>(cursor.y)};
}

WindowHandle Win32WindowSystem::WindowFromPoint(Point screen) {
  const HWND under = ::WindowFromPoint(POINT{screen.x, screen.y});
  const HWND topLevel = under != nullptr ? ::GetAncestor(under, GA_ROOT) : nullptr;
  return ToHandle(topLevel != nullptr ? topLevel : ::GetDesktopWindow());
}

WindowHandle Win32WindowSystem::GetDesktopHwnd() { return ToHandle(::GetDesktopWindow()); }

TaskHandle Win32WindowSystem::GetWindowTask(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (hwnd == nullptr || hwnd == ::GetDesktopWindow()) return 0;
  DWORD process = 0;
  if (::GetWindowThreadProcessId(hwnd, &process) == 0) return 0;
  return process;
}

std::vector<WindowHandle> Win32WindowSystem::TopLevelWindows() {
  // EnumWindows takes the list at once, top of the stacking order first; a walk with GetNextWindow would lose
  // every window below one that closes while it is walked.
  std::vector<WindowHandle> windows;
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  std::erase_if(windows, [](WindowHandle window) { return !::IsWindow(ToHwnd(window)); });
  return windows;
}

bool Win32WindowSystem::IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(ToHwnd(window)) != 0; }

bool Win32WindowSystem::IsWindow(WindowHandle window) { return window != 0 && ::IsWindow(ToHwnd(window)) != 0; }

std::string Win32WindowSystem::GetWindowText(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (hwnd == nullptr) return "";
  // Another program's title is read without a message to it, so a hung program cannot stop RelayPad here.
  wchar_t title[kTitleBufferUnits];
  const int length = ::GetWindowTextW(hwnd, title, kTitleBufferUnits);
  if (length <= 0) return "";
  return std::string(CutToCp932Bytes(FromWide({title, static_cast<std::size_t>(length)}), kMaxTitleBytes));
}

bool Win32WindowSystem::RaiseAndActivate(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (!IsWindow(window)) return false;
  // Asked of the window's own thread without waiting for it: a program that hangs must not hang RelayPad.
  if (::IsIconic(hwnd)) ::ShowWindowAsync(hwnd, SW_RESTORE);
  ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, kRaise);
  auto active = [hwnd] { return ::GetForegroundWindow() == hwnd && !::IsIconic(hwnd); };
  // Under Wine the window manager carries the activation out, and now and then drops a request: it is asked
  // once more halfway.
  bool activated = false;
  for (int attempt = 0; attempt < 2 && !activated; ++attempt) {
    Activate(hwnd);
    activated = WaitHandlingSentMessages(active, kActivationTimeout / 2, kActivationPoll);
  }
  // Raised again once active: the activation may have left the window below the one active before.
  if (activated) ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, kRaise | SWP_NOACTIVATE);
  return activated;
}

void Win32WindowSystem::SetKeepAbove(WindowHandle window, bool above) {
  // A refusal (a vanished window, one of a more privileged program) is allowed and deliberately ignored.
  ::SetWindowPos(ToHwnd(window), above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int Win32WindowSystem::GetAsyncKeyState(int virtualKey) {
  int key = 0;
  if (virtualKey == kVkShift) {
    key = VK_SHIFT;
  } else if (virtualKey == kVkRightButton) {
    // The key state names the physical buttons; for a left-handed mouse the context button is the left one.
    key = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON;
  } else {
    return 0;
  }
  const auto state = static_cast<unsigned short>(::GetAsyncKeyState(key));
  return ((state & 0x8000) != 0 ? kKeyDown : 0) | ((state & 0x0001) != 0 ? kKeyPressedSince : 0);
}

std::string Win32WindowSystem::ProfileDirectory() {
  PWSTR folder = nullptr;
  std::string directory;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
    directory = FromWide(folder) + "\\RelayPad";
  }
  ::CoTaskMemFree(folder);
  if (directory.empty()) throw PlatformError("the application data folder is unknown");
  return directory;
}

}  // namespace relaypad::platform::win32
