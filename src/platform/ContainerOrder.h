// The order a form makes its controls in: each container (a strip) before the controls it holds.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform {

struct ControlPlace {
  std::size_t control = 0;                 // index in the design
  std::optional<std::size_t> container{};  // index of its container; nullopt for the form itself
};

// Every control of the design once, containers before their contents, otherwise in design order. Throws
// PlatformError when a control's container is not in the design, or a control holds itself, directly or not.
std::vector<ControlPlace> ContainerOrder(const std::vector<ControlDesign>& designs);

}  // namespace relaypad::platform
