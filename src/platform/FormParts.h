// What every forms backend knows of a form's parts alike: which controls take the focus, the lookup of
// controls and menu items by name, and the hit test.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Whether a control of the kind can be hit by the mouse: shapes and lines are only drawn.
constexpr bool KindIsHit(ControlKind kind) { return kind != ControlKind::Shape && kind != ControlKind::Line; }

// The control of Form::ChildAt: the first in design order, among the form's own visible controls that can be
// hit, whose rectangle holds the client point; a container's controls are hit as their container. It is the
// one the window system finds from the top of a form's stacking order, where the first control made lies.
// `controls`: owning pointers beside `designs`. nullptr for none.
template <typename Controls>
auto* ControlAt(const std::vector<ControlDesign>& designs, const Controls& controls, Point client) {
  for (std::size_t i = 0; i < designs.size() && i < controls.size(); ++i) {
    if (!designs[i].parent.empty() || !KindIsHit(designs[i].kind) || !controls[i]->IsVisible()) continue;
    const Rect bounds = controls[i]->Bounds();
    if (client.x >= bounds.left && client.x < bounds.right && client.y >= bounds.top && client.y < bounds.bottom) {
      return controls[i].get();
    }
  }
  return decltype(controls[0].get()){nullptr};
}

}  // namespace relaypad::platform
