// The main window's design: the menu bar and the four labelled fields, in tab order.
#pragma once

#include "platform/Platform.h"

namespace relaypad::ui {

platform::FormDesign MainWndDesign();

}  // namespace relaypad::ui
