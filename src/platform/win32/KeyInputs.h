// The SendInput events that type a key description's strokes.
#pragma once

#include <vector>

#include "platform/KeyDescription.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// The events of one stroke, appended to `inputs`: the modifiers pressed, the key, the modifiers released. A
// character without modifiers goes as Unicode packets (one per UTF-16 unit); with modifiers, as the key of the
// receiver's keyboard layout that types it, where there is one.
void AppendStrokeInputs(std::vector<INPUT>& inputs, const KeyStroke& stroke, HKL layout);

// Key-up events for the modifier keys the user holds now, so that they do not change what is typed.
std::vector<INPUT> ReleaseHeldModifiers();
// Presses again the keys of ReleaseHeldModifiers' events.
std::vector<INPUT> PressAgain(const std::vector<INPUT>& released);

}  // namespace relaypad::platform::win32
