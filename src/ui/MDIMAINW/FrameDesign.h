// The frame's design: caption, design geometry, icon and the hidden toolbar with its twelve buttons.
#pragma once

#include "platform/Platform.h"

namespace relaypad::ui {

inline constexpr int kToolbarButtons = 12;

platform::FormDesign FrameDesign();

}  // namespace relaypad::ui
