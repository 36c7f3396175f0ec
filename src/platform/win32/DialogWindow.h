// The window of a dialog: owned by the frame, fixed in size, with the dialog manager's keys (Tab, Enter on
// the default or focused button, Esc and the close box on the cancel button, a label's access key).
#pragma once

#include <vector>

#include "platform/win32/FormWindow.h"

namespace relaypad::platform::win32 {

class DialogWindow final : public FormWindow {
 public:
  using FormWindow::FormWindow;

  HWND Create(const FormDesign& design, const RECT& outer, Win32Form* parent) override;
  // Grows the dialog to show its lowest and rightmost control, keeping the design's left margin beyond them,
  // and shows its menu bar.
  void Built(HMENU menuBar) override;
  void Show(WindowState state) override;
  // Shows the dialog while RelayPad's other windows wait, and returns once it is closed.
  void RunModal();
  void Hide() override;
  void Destroy() override;
  std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableWaitingWindows();
  // The focused button, or else the default one, as DM_GETDEFID answers.
  LRESULT DefaultButtonId() const;
  void ClickCancelOr(void (Win32Form::*otherwise)());

  std::vector<HWND> disabledForModal_;
};

}  // namespace relaypad::platform::win32
