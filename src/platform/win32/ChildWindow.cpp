/*
 * Runs a form as an MDI child, mostly by sending messages to the frame's MDI client. Create comes
 * first: it stores the frame, through which the other methods reach that client. Built enters the
 * form among the frame's children. Without a frame MdiClient gives null; Send and MoveOuter then
 * do nothing, and Destroy destroys the window directly.
 */
#include "platform/win32/ChildWindow.h"

#include "platform/win32/FormsRuntime.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {

HWND ChildWindow::Create(const FormDesign& design, const RECT& outer, Win32Form* parent) {
  if (parent == nullptr || parent->Kind() != FormKind::MdiFrame || parent->kindWindow_->MdiClient() == nullptr) {
    throw PlatformError("forms: an MDI child needs its frame");
  }
  // Set before the window is made: the MdiClient() call below reads it, and messages already
  // arrive during creation.
  form_.frame_ = parent;
  const std::wstring caption = ToWide(design.caption);
  MDICREATESTRUCTW child{};
  child.szClass = kChildClass;
  child.szTitle = caption.c_str();
  child.hOwner = form_.runtime_.Instance();
  child.x = outer.left;
  child.y = outer.top;
  // The structure takes a width, not a right edge: left 10 and right 410 give 400.
  child.cx = outer.right - outer.left;
  child.cy = outer.bottom - outer.top;
  // No system menu: the user closes the program through the frame, never the child alone.
  child.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME;
  // For an MDI child, the creation parameter of WM_NCCREATE and WM_CREATE points to this
  // structure, so the form is found one step further, in its lParam.
  child.lParam = reinterpret_cast<LPARAM>(&form_);
  return reinterpret_cast<HWND>(SendMessageW(MdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&child)));
}

void ChildWindow::Built(HMENU) { form_.frame_->children_.push_back(&form_); }

HWND ChildWindow::TopLevel() const { return form_.frame_ != nullptr ? form_.frame_->window_ : nullptr; }

HWND ChildWindow::MdiClient() const {
  return form_.frame_ != nullptr ? form_.frame_->kindWindow_->MdiClient() : nullptr;
}

void ChildWindow::Send(UINT message, WPARAM wParam) const {
  if (const HWND client = MdiClient()) SendMessageW(client, message, wParam, 0);
}

void ChildWindow::Show(WindowState state) {
  const HWND window = form_.window_;
  ShowWindow(window, SW_SHOW);
  if (state == WindowState::Maximized) {
    Send(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window));
  } else if (state == WindowState::Minimized) {
    // MDI has no minimize message, so the window is minimized directly.
    ShowWindow(window, SW_MINIMIZE);
  }
  if (form_.frame_ == nullptr) return;
  Send(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window));
  if (form_.menuBar_ == nullptr) return;
  // The client puts the child's menu on the frame, which does not show the change until
  // DrawMenuBar.
  Send(WM_MDISETMENU, reinterpret_cast<WPARAM>(form_.menuBar_));
  const HWND frame = form_.frame_->window_;
  DrawMenuBar(frame);
  for (const auto& [name, item] : form_.menuItems_) item->ShownIn(frame);
}

void ChildWindow::SetState(WindowState state) {
  if (state == WindowState::Minimized) {
    ShowWindow(form_.window_, SW_MINIMIZE);
    return;
  }
  Send(state == WindowState::Maximized ? WM_MDIMAXIMIZE : WM_MDIRESTORE, reinterpret_cast<WPARAM>(form_.window_));
}

void ChildWindow::MoveOuter(const Rect& outer) {
  const HWND client = MdiClient();
  if (client == nullptr || form_.State() != WindowState::Normal) return;
  // `outer` is in screen coordinates, but a child is placed relative to its parent: with the
  // client's origin at (100, 80), (130, 100) becomes (30, 20).
  POINT topLeft{outer.left, outer.top};
  ::ScreenToClient(client, &topLeft);
  SetWindowPos(form_.window_, nullptr, topLeft.x, topLeft.y, outer.Width(), outer.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChildWindow::Destroy() {
  if (const HWND client = MdiClient()) {
    // The client has to close the child itself to keep its active child and the frame's menu
    // right.
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(form_.window_), 0);
  } else {
    DestroyWindow(form_.window_);
  }
}

std::optional<LRESULT> ChildWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS) return FocusReturns(window, message, wParam, lParam);
  return std::nullopt;
}

LRESULT ChildWindow::DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // MDI children need this in place of DefWindowProcW, or maximizing, activation and menu keys
  // break.
  return DefMDIChildProcW(window, message, wParam, lParam);
}

}  // namespace relaypad::platform::win32
