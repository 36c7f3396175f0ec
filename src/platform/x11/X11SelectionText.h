// Text in the selection formats: what RelayPad serves for a text, and how a served text is read.
#pragma once

#include "platform/x11/X11SelectionAtoms.h"
#include "platform/x11/X11SelectionData.h"

#include "platform/x11/X11Lib.h"

#include <string>
#include <string_view>

namespace relaypad::platform::x11 {

// The targets RelayPad serves for a UTF-8 text: UTF-8 under its names, and Latin-1 as STRING ("?" for the rest).
SelectionContent TextContent(std::string_view utf8, const X11SelectionAtoms& atoms);
// The text of a text target's data as well-formed UTF-8, decoded by the type the owner gave it.
std::string DecodeText(Display* display, const X11SelectionAtoms& atoms, const SelectionData& data);

}  // namespace relaypad::platform::x11
