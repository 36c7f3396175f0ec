// What every forms backend knows of a form's parts alike: which controls take the focus, and the lookup of
// controls and menu items by name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace relaypad::platform {

// The kinds of control the user can put the focus into (labels, strips, lines, shapes and icons never take it).
constexpr bool KindTakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::EditBox:
    case ControlKind::MultiLineEditBox:
    case ControlKind::ComboBox:
    case ControlKind::CheckBox:
    case ControlKind::Button:
    case ControlKind::SpinScrollBar:
      return true;
    default:
      return false;
  }
}

// `controls`: owning pointers in design order. Throws std::out_of_range when the form has no such control.
template <typename Controls>
auto& FindControl(const Controls& controls, std::string_view name, int index) {
  for (const auto& control : controls) {
    if (control->Name() == name && control->Index() == index) return *control;
  }
  throw std::out_of_range("no control " + std::string(name) + " in the form");
}

// `items`: owning pointers by name. Throws std::out_of_range when the form has no such menu item.
template <typename MenuItems>
auto& FindMenuItem(const MenuItems& items, std::string_view name) {
  const auto found = items.find(name);
  if (found == items.end()) throw std::out_of_range("no menu item " + std::string(name) + " in the form");
  return *found->second;
}

}  // namespace relaypad::platform
