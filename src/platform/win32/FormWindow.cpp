/*
 * Carries out the default show, state, move, hide and destroy steps on the HWND that the form
 * keeps in `window_`. Kinds override what differs and can still call these versions, as
 * DialogWindow does for Show, Hide and Destroy. No state is kept here; each call reads the form's
 * current window.
 */
#include "platform/win32/FormWindow.h"

#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {

HWND FormWindow::TopLevel() const { return form_.window_; }

void FormWindow::Show(WindowState state) {
  int command = SW_SHOWNORMAL;
  if (state == WindowState::Maximized) command = SW_SHOWMAXIMIZED;
  if (state == WindowState::Minimized) command = SW_SHOWMINIMIZED;
  ShowWindow(form_.window_, command);
  UpdateWindow(form_.window_);
}

void FormWindow::SetState(WindowState state) {
  int command = SW_RESTORE;
  if (state == WindowState::Maximized) command = SW_MAXIMIZE;
  if (state == WindowState::Minimized) command = SW_MINIMIZE;
  ShowWindow(form_.window_, command);
}

void FormWindow::MoveOuter(const Rect& outer) {
  const HWND window = form_.window_;
  if (form_.State() == WindowState::Normal) {
    SetWindowPos(window, nullptr, outer.left, outer.top, outer.Width(), outer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // A maximized or minimized window keeps the rectangle for when it is restored.
  WINDOWPLACEMENT placement{};
  // Must be set before the call, or GetWindowPlacement fails. Reading first keeps the show state,
  // so that only the normal rectangle changes.
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  placement.rcNormalPosition = {outer.left, outer.top, outer.right, outer.bottom};
  SetWindowPlacement(window, &placement);
}

void FormWindow::Hide() {
  if (form_.window_ != nullptr) ShowWindow(form_.window_, SW_HIDE);
}

void FormWindow::Destroy() { DestroyWindow(form_.window_); }

LRESULT FormWindow::DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT FormWindow::FocusReturns(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Virtual, so a frame runs DefFrameProcW here. RestoreFocus comes after it and so has the last
  // word on the focus.
  const LRESULT result = DefaultProc(window, message, wParam, lParam);
  form_.RestoreFocus(Win32Form::FocusEntry::Return);
  return result;
}

}  // namespace relaypad::platform::win32
