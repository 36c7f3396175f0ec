#include "platform/win32/OwnedMessageBox.h"

#include <algorithm>
#include <utility>

namespace relaypad::platform::win32 {
namespace {

// The owner of the box this thread is opening; the hook moves the box once, when it is first activated.
thread_local HWND openingOver = nullptr;

// Centred over the owner, but kept inside the owner's screen, where the user can reach its button.
void CentreOver(HWND box, HWND owner) {
  RECT boxRect{};
  RECT ownerRect{};
  if (!GetWindowRect(box, &boxRect) || !GetWindowRect(owner, &ownerRect)) return;
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen)) return;
  const RECT& work = screen.rcWork;
  const LONG width = boxRect.right - boxRect.left;
  const LONG height = boxRect.bottom - boxRect.top;
  const LONG left = std::clamp((ownerRect.left + ownerRect.right - width) / 2, work.left,
                               std::max(work.left, work.right - width));
  const LONG top = std::clamp((ownerRect.top + ownerRect.bottom - height) / 2, work.top,
                              std::max(work.top, work.bottom - height));
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && openingOver != nullptr) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    if (GetWindow(box, GW_OWNER) == openingOver) CentreOver(box, std::exchange(openingOver, nullptr));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int OwnedMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT style) {
  const HHOOK hook =
      owner != nullptr ? SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId()) : nullptr;
  const HWND outer = std::exchange(openingOver, hook != nullptr ? owner : nullptr);
  const int result = MessageBoxW(owner, text.c_str(), title.c_str(), style);
  openingOver = outer;
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  return result;
}

}  // namespace relaypad::platform::win32
