// The window of the frame's one MDI child: inside the frame's MDI client, its menu bar and, while it is
// maximized, its window text shown by the frame.
#pragma once

#include "platform/win32/FormWindow.h"

namespace relaypad::platform::win32 {

class ChildWindow final : public FormWindow {
 public:
  using FormWindow::FormWindow;

  // Throws PlatformError without a frame as `parent`.
  HWND Create(const FormDesign& design, const RECT& outer, Win32Form* parent) override;
  // The form becomes the frame's child, last: a form that failed is none.
  void Built(HMENU menuBar) override;
  HWND TopLevel() const override;
  void Show(WindowState state) override;
  void SetState(WindowState state) override;
  void MoveOuter(const Rect& outer) override;
  void Destroy() override;
  std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The frame's MDI client; nullptr once the frame is gone.
  HWND MdiClient() const;
  void Send(UINT message, WPARAM wParam) const;
};

}  // namespace relaypad::platform::win32
