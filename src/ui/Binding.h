// A window's controls and menu items, looked up once as the window is made.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace relaypad::ui {

// The program's code names a control or menu item its window's design lacks: a fault of the program itself,
// raised where the window is made, never later in a rarely taken path.
class DesignError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Binding {
 public:
  // `window`: the window's design name, for the error.
  Binding(platform::Form& form, std::string_view window) : form_(form), window_(window) {}

  // Throws DesignError when the design has no such control (and index) or menu item.
  platform::Control& Control(std::string_view name, int index = -1) const;
  platform::MenuItem& Menu(std::string_view name) const;

 private:
  [[noreturn]] void Missing(std::string_view what, std::string_view name) const;

  platform::Form& form_;
  std::string window_;
};

}  // namespace relaypad::ui
