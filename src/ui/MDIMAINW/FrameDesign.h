// The frame's design: caption, design geometry, icon and the hidden toolbar with its twelve buttons.
#pragma once

#include "core/MainPos.h"
#include "platform/Platform.h"

namespace relaypad::ui {

inline constexpr int kToolbarButtons = 12;

// Where the frame stands without a stored position.
core::TwipsGeometry FrameDesignGeometry();

platform::FormDesign FrameDesign();

}  // namespace relaypad::ui
