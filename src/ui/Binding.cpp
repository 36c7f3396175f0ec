/*
 * Turns a failed lookup in a form into a DesignError that names the window and the missing item.
 */
#include "ui/Binding.h"

namespace relaypad::ui {

platform::Control& Binding::Control(std::string_view name, int index) const {
  try {
    return form_.Get(name, index);
  } catch (const std::out_of_range&) {
    // A negative index means the name alone; index 2 of a control "Box" is reported as "Box(2)".
    Missing("control", index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")");
  }
}

platform::MenuItem& Binding::Menu(std::string_view name) const {
  try {
    return form_.Menu(name);
  } catch (const std::out_of_range&) {
    Missing("menu item", name);
  }
}

void Binding::Missing(std::string_view what, std::string_view name) const {
  throw DesignError(window_ + "'s design has no " + std::string(what) + " " + std::string(name));
}

}  // namespace relaypad::ui
