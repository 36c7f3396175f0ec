// The window of a hidden form: never shown, it owns the form's popup menus and takes their choices.
#pragma once

#include "platform/win32/FormWindow.h"

namespace relaypad::platform::win32 {

class HiddenWindow final : public FormWindow {
 public:
  using FormWindow::FormWindow;

  HWND Create(const FormDesign& design, const RECT& outer, Win32Form* parent) override;
  bool Shows() const override { return false; }
};

}  // namespace relaypad::platform::win32
