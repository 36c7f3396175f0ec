// Device pixels, in which a window system such as X11 counts, to the forms' pixels and back.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform {

// A screen as the forms runtime sees it. Its top-left corner is the same point in both spaces; from there one
// forms pixel spans `scale` device pixels.
struct ScaledScreen {
  Rect forms;
  double scale = 1.0;
};

// Scaled about the top-left corner of the screen that holds the point (the first screen when none does), rounded
// to the nearest pixel as the forms runtime rounds; unchanged without screens.
Point DeviceToForms(const std::vector<ScaledScreen>& screens, Point device);
Point FormsToDevice(const std::vector<ScaledScreen>& screens, Point forms);

}  // namespace relaypad::platform
