// The screens with Qt's scale of each (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, the desktop's dpi).
#pragma once

#include <vector>

#include "platform/ScreenPixels.h"

namespace relaypad::platform::qt {

// As they are now; empty before the application object is started.
std::vector<ScaledScreen> ScaledScreens();

}  // namespace relaypad::platform::qt
