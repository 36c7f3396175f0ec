// The window of an MDI frame: its MDI client holds the one child, below the docked strips.
#pragma once

#include "platform/win32/FormWindow.h"

namespace relaypad::platform::win32 {

class FrameWindow final : public FormWindow {
 public:
  using FormWindow::FormWindow;

  HWND Create(const FormDesign& design, const RECT& outer, Win32Form* parent) override;
  // Docks the strips along the top edge.
  void Built(HMENU menuBar) override;
  HWND MdiClient() const override { return mdiClient_; }
  void CloseChildren() override;
  void StripChanged() override { Layout(); }
  void MinimumChanged() override;
  void Destroy() override;
  std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Destroyed() override { mdiClient_ = nullptr; }

 private:
  // The visible strips from the top, the MDI client in the rest of the client area.
  void Layout();
  // The least outer size that gives the frame's own client area and its child's theirs: 0 by 0 for none.
  SIZE LeastOuterSize() const;

  HWND mdiClient_ = nullptr;
};

}  // namespace relaypad::platform::win32
