// The pointer as RelayPad's own windows see it, for a window system that tells nothing of it elsewhere
// (Wayland): the forms runtime follows it from the enter, leave, motion and button events of its windows.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace relaypad::platform {

struct OwnPointer {
  // The forms' shown top-level window under the pointer, by its window system handle; 0 over none of them, and
  // while the window system does not list the window (a popup menu).
  WindowHandle window = 0;
  Point screen;  // the pointer's position, in the forms' pixels; meaningful only over one of their windows
  bool rightDown = false;
  std::uint64_t rightPresses = 0;  // right button presses seen over the forms' windows since the start
};

// Reads the pointer's state now; never fails.
using OwnPointerSource = std::function<OwnPointer()>;

}  // namespace relaypad::platform
