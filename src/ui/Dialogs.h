// What the option dialogs and the About box share: their buttons, check boxes and centring over the frame.
#pragma once

#include "platform/Platform.h"

namespace relaypad::ui {

platform::ControlDesign OkButton(int left, int top);
platform::ControlDesign CancelButton(int left, int top);
platform::ControlDesign CheckBox(const char* name, const char* caption, int left, int top, int width, int height);
platform::ControlDesign Label(const char* name, const char* caption, int left, int top, int width, int height);
platform::ControlDesign Separator(const char* name, int left, int top, int right);
platform::FormDesign DialogDesign(const char* name, const char* caption, int width, int height);

// Centres the dialog over the frame's outer rectangle, wherever the frame is, even partly off the screen.
void CentreOverFrame(platform::Form& dialog, const platform::Form& frame);

}  // namespace relaypad::ui
