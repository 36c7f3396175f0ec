// The hidden window that owns the three popup menus of the main window's fields.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace relaypad::ui {

class MainWnd;

class PopupMenuWnd {
 public:
  explicit PopupMenuWnd(platform::Forms& forms) : forms_(forms) {}

  // Opens the menu of the field under the screen point at the point, kept above the frame's bottom edge;
  // nothing over any other place.
  void ShowFieldPopup(MainWnd& main, const platform::Form& frame, platform::Point screen);

 private:
  void Create(MainWnd& main);

  platform::Forms& forms_;
  std::unique_ptr<platform::Form> form_;
};

}  // namespace relaypad::ui
