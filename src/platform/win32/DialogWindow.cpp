#include "platform/win32/DialogWindow.h"

#include <algorithm>

#include "platform/win32/FormsRuntime.h"
#include "platform/win32/ProgramIcon.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {

HWND DialogWindow::Create(const FormDesign& design, const RECT& outer, Win32Form*) {
  // Owned by the frame: it stays above it, also when the frame is kept above every other window.
  const HWND window = CreateWindowExW(
      WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kDialogClass, ToWide(design.caption).c_str(),
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, outer.left, outer.top, outer.right - outer.left,
      outer.bottom - outer.top, form_.runtime_.ShownFrame(), nullptr, form_.runtime_.Instance(), &form_);
  if (window != nullptr && design.icon) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXSMICON))));
  }
  return window;
}

void DialogWindow::Built(HMENU menuBar) {
  const HWND window = form_.window_;
  if (menuBar != nullptr) SetMenu(window, menuBar);
  RECT content{};
  bool any = false;
  for (const auto& control : form_.controls_) {
    if (control->Container() != nullptr) continue;
    const Rect bounds = control->Bounds();
    const RECT rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    content = any ? RECT{std::min(content.left, rect.left), std::min(content.top, rect.top),
                         std::max(content.right, rect.right), std::max(content.bottom, rect.bottom)}
                  : rect;
    any = true;
  }
  if (!any) return;
  // Designed sizes leave room for a title bar far lower than today's: never cut off a control, and keep the
  // design's left margin beyond them.
  RECT client{};
  GetClientRect(window, &client);
  const LONG wantedWidth = std::max(client.right, content.right + content.left);
  const LONG wantedHeight = std::max(client.bottom, content.bottom + content.left);
  if (wantedWidth == client.right && wantedHeight == client.bottom) return;
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + wantedWidth - client.right,
               outer.bottom - outer.top + wantedHeight - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogWindow::Show(WindowState state) {
  FormWindow::Show(state);
  form_.RestoreFocus(Win32Form::FocusEntry::Opening);
}

void DialogWindow::RunModal() {
  const HWND window = form_.window_;
  // RelayPad's other windows wait while the dialog is open.
  for (Win32Form* form : form_.runtime_.Forms()) {
    const HWND other = form->TopLevelWindow();
    if (form != &form_ && form->IsShown() && other != nullptr && IsWindowEnabled(other)) {
      EnableWindow(other, FALSE);
      disabledForModal_.push_back(other);
    }
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  form_.RestoreFocus(Win32Form::FocusEntry::Opening);
  form_.ReportGeometry();
  while (form_.IsShown()) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // Someone asked the thread to quit: the dialog ends, and the request stays for the loop outside.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (got < 0) return;
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void DialogWindow::EnableWaitingWindows() {
  for (HWND disabled : disabledForModal_) EnableWindow(disabled, TRUE);
  disabledForModal_.clear();
}

void DialogWindow::Hide() {
  // Enabled again before the dialog goes, so that the activation returns to them, not to another program.
  EnableWaitingWindows();
  FormWindow::Hide();
}

void DialogWindow::Destroy() {
  EnableWaitingWindows();
  FormWindow::Destroy();
}

LRESULT DialogWindow::DefaultButtonId() const {
  const Win32Control* focused = form_.ControlOf(GetFocus());
  const Win32Control* button = focused != nullptr && focused->Kind() == ControlKind::Button ? focused : nullptr;
  for (const auto& control : form_.controls_) {
    if (button == nullptr && control->IsDefaultButton() && control->IsVisible() && control->IsEnabled()) {
      button = control.get();
    }
  }
  if (button == nullptr) return 0;
  return MAKELRESULT(GetDlgCtrlID(button->Window()), DC_HASDEFID);
}

void DialogWindow::ClickCancelOr(void (Win32Form::*otherwise)()) {
  if (Win32Control* cancel = form_.CancelButton()) {
    form_.runtime_.Call(cancel->on.Click);
  } else if (otherwise != nullptr) {
    (form_.*otherwise)();
  }
}

std::optional<LRESULT> DialogWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Esc; Enter without a default button does nothing.
      if (lParam == 0 && LOWORD(wParam) == IDCANCEL) ClickCancelOr(nullptr);
      if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return 0;
      return std::nullopt;
    case DM_GETDEFID:
      return DefaultButtonId();
    case WM_SYSCHAR:
      // The dialog manager finds a label's access key itself (WM_NEXTDLGCTL).
      return DefaultProc(window, message, wParam, lParam);
    case WM_CLOSE:
      ClickCancelOr(&Win32Form::CloseWindow);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) return std::nullopt;
      form_.RestoreFocus(Win32Form::FocusEntry::Return);
      return 0;
    case WM_SETFOCUS:
      return FocusReturns(window, message, wParam, lParam);
    case WM_NEXTDLGCTL: {
      // The dialog manager asks for it when a label's access key is pressed: the label, then the control after.
      const HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                              : GetNextDlgTabItem(form_.window_, GetFocus(), wParam != 0);
      if (target != nullptr) {
        Win32Form::SelectWholeField(target);
        ::SetFocus(target);
      }
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace relaypad::platform::win32
