// The keysym that stands for a keystroke.
#pragma once

#include "platform/KeyDescription.h"
#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

// Latin-1 characters are their own keysyms, every other character has the Unicode keysym 0x1000000 + code
// point; control characters that name a key (tab, backspace, escape, delete) are that key. NoSymbol for the
// other control characters, which no key types.
KeySym KeysymOfStroke(const KeyStroke& stroke);

}  // namespace relaypad::platform::x11
