#include "platform/win32/FrameWindow.h"

#include <algorithm>
#include <vector>

#include "platform/QuitRequest.h"
#include "platform/win32/FormsRuntime.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {
namespace {

// The part of a window's outer size that its client area does not take: frame, title, menu bar.
SIZE NonClientSize(HWND window) {
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  return {outer.right - outer.left - client.right, outer.bottom - outer.top - client.bottom};
}

// The MDI client numbers its children's window-menu entries from here, above every menu command id.
constexpr UINT kFirstMdiChildId = 50000;

}  // namespace

HWND FrameWindow::Create(const FormDesign& design, const RECT& outer, Win32Form*) {
  const HINSTANCE instance = form_.runtime_.Instance();
  const HWND window = CreateWindowExW(
      0, kFrameClass, ToWide(design.caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top,
      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, &form_);
  if (window == nullptr) return nullptr;
  CLIENTCREATESTRUCT client{nullptr, kFirstMdiChildId};
  // MDIS_ALLCHILDSTYLES: the child keeps exactly its own styles, without a system menu or close box.
  mdiClient_ =
      CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES, 0,
                      0, 0, 0, window, nullptr, instance, &client);
  if (mdiClient_ == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

void FrameWindow::Built(HMENU) {
  for (const auto& control : form_.controls_) {
    if (control->Kind() == ControlKind::Strip && control->Container() == nullptr) control->MarkDocked();
  }
  Layout();
}

void FrameWindow::CloseChildren() {
  const std::vector<Win32Form*> children = form_.children_;
  for (Win32Form* child : children) child->CloseWindow();
}

void FrameWindow::Destroy() {
  // A menu bar belongs to its form, not to the frame that shows it.
  SetMenu(form_.window_, nullptr);
  DestroyWindow(form_.window_);
}

void FrameWindow::Layout() {
  const HWND window = form_.window_;
  if (window == nullptr || mdiClient_ == nullptr || IsIconic(window)) return;
  RECT client{};
  GetClientRect(window, &client);
  int top = 0;
  for (const auto& control : form_.controls_) {
    if (!control->IsDocked() || !control->IsVisible()) continue;
    const int height = control->Bounds().Height();
    SetWindowPos(control->Window(), nullptr, 0, top, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    top += height;
  }
  MoveWindow(mdiClient_, 0, top, client.right, std::max(0, static_cast<int>(client.bottom) - top), TRUE);
}

SIZE FrameWindow::LeastOuterSize() const {
  const HWND window = form_.window_;
  if (window == nullptr) return {0, 0};
  SIZE client = form_.MinimumClientSize();
  int strips = 0;
  for (const auto& control : form_.controls_) {
    if (control->IsDocked() && control->IsVisible()) strips += control->Bounds().Height();
  }
  for (const Win32Form* child : form_.children_) {
    const SIZE least = child->MinimumClientSize();
    if (least.cx == 0 && least.cy == 0) continue;
    // A maximized child's frame lies outside the MDI client; a child in the normal state needs room for it.
    const HWND childWindow = child->ClientWindow();
    const SIZE border = childWindow != nullptr && !IsZoomed(childWindow) ? NonClientSize(childWindow) : SIZE{0, 0};
    client.cx = std::max(client.cx, least.cx + border.cx);
    client.cy = std::max(client.cy, least.cy + border.cy + strips);
  }
  if (client.cx == 0 && client.cy == 0) return {0, 0};
  const SIZE border = NonClientSize(window);
  return {client.cx + border.cx, client.cy + border.cy};
}

void FrameWindow::MinimumChanged() {
  const HWND window = form_.window_;
  const SIZE least = LeastOuterSize();
  if (window == nullptr || IsIconic(window) || IsZoomed(window)) return;
  RECT outer{};
  GetWindowRect(window, &outer);
  const LONG width = std::max(outer.right - outer.left, least.cx);
  const LONG height = std::max(outer.bottom - outer.top, least.cy);
  if (width == outer.right - outer.left && height == outer.bottom - outer.top) return;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<LRESULT> FrameWindow::Handle(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      const SIZE least = LeastOuterSize();
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, least.cx);
      info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, least.cy);
      return 0;
    }
    case WM_CLOSE:
      form_.CloseWindow();
      return 0;
    case WM_ENDSESSION:
      // Windows is shutting down: the program ends as when the frame is closed, settings written, and no
      // dialog or message box opens any more.
      if (wParam) {
        RequestQuit();
        form_.CloseWindow();
      }
      return 0;
    case WM_SIZE:
      Layout();
      form_.ReportGeometry();
      return 0;  // not to the frame procedure, which would give the MDI client the strips' room
    default:
      return std::nullopt;
  }
}

LRESULT FrameWindow::DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefFrameProcW(window, mdiClient_, message, wParam, lParam);
}

}  // namespace relaypad::platform::win32
