// A form's controls and menu items looked up by name, as the backends that build real windows keep them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace relaypad::platform {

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
