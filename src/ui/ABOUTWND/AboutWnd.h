// The About box: the program's name, version, copyright and contact lines.
#pragma once

#include "platform/Platform.h"

namespace relaypad::ui {

// Shows the box modally, centred over the frame; only its OK button closes it.
void ShowAboutWnd(platform::Forms& forms, const platform::Form& frame);

}  // namespace relaypad::ui
