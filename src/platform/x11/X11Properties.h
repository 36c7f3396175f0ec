// Reading window properties; a vanished window reads as a missing property.
#pragma once

#include "platform/x11/X11Lib.h"

#include <optional>
#include <string>
#include <vector>

namespace relaypad::platform::x11 {

// The items of a format-32 property of that type (windows, atoms, cardinals); nullopt when it is missing.
std::optional<std::vector<unsigned long>> ReadLongs(Display* display, Window window, Atom property, Atom type);
// The bytes of a format-8 property of that type; nullopt when it is missing.
std::optional<std::string> ReadBytes(Display* display, Window window, Atom property, Atom type);

}  // namespace relaypad::platform::x11
