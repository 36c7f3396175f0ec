// The window of one kind of form, as Win32Form drives it: what an MDI frame, its child, a dialog and a hidden
// form do differently.
#pragma once

#include <optional>

#include "platform/Platform.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class Win32Form;

inline constexpr wchar_t kFrameClass[] = L"RelayPadFrame";
inline constexpr wchar_t kChildClass[] = L"RelayPadChild";
inline constexpr wchar_t kDialogClass[] = L"RelayPadDialog";
inline constexpr wchar_t kHiddenClass[] = L"RelayPadHidden";

class FormWindow {
 public:
  explicit FormWindow(Win32Form& form) : form_(form) {}
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  virtual ~FormWindow() = default;

  // Creates the kind's window at the outer rectangle (pixels), its procedure reaching `form_`; nullptr when it
  // cannot. `parent`: the frame of an MDI child.
  virtual HWND Create(const FormDesign& design, const RECT& outer, Win32Form* parent) = 0;
  // The controls and menus are made; `menuBar` is nullptr for a form without menus.
  virtual void Built(HMENU /*menuBar*/) {}
  // The top-level window that shows the form.
  virtual HWND TopLevel() const;
  // The window its MDI children live in; nullptr but for a frame.
  virtual HWND MdiClient() const { return nullptr; }
  // Whether the form ever shows: a hidden form only owns popup menus.
  virtual bool Shows() const { return true; }
  // Shows the window in `state`, then does what the kind does once it is shown.
  virtual void Show(WindowState state);
  // The window is shown: takes it to the state.
  virtual void SetState(WindowState state);
  // A shown or hidden window in the normal state goes to `outer` (screen pixels); in another state it keeps
  // the rectangle for when it is restored.
  virtual void MoveOuter(const Rect& outer);
  // Takes the shown window away (the form closes).
  virtual void Hide();
  // Destroys the window (the form is going).
  virtual void Destroy();
  // Closes the forms inside it first (an MDI frame's child).
  virtual void CloseChildren() {}
  // A docked strip was shown, hidden or resized.
  virtual void StripChanged() {}
  // The form or a form inside it asked for a new least client size: the window grows to it, and keeps it.
  virtual void MinimumChanged() {}
  // The messages the kind handles itself, before the ones all kinds handle; nullopt for the others.
  virtual std::optional<LRESULT> Handle(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return std::nullopt;
  }
  // The kind's default window procedure.
  virtual LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Its window is being destroyed by the system.
  virtual void Destroyed() {}

 protected:
  // The focus enters the window: it goes back to the control that had it last, once the kind's own procedure
  // has seen the message.
  LRESULT FocusReturns(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Win32Form& form_;
};

}  // namespace relaypad::platform::win32
