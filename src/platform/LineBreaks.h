// Line breaks: CR LF inside RelayPad, LF on the desktop's side of the seam.
#pragma once

#include <string>
#include <string_view>

namespace relaypad::platform {

// Text coming in from the desktop: every LF not already preceded by CR becomes CR LF; a lone CR stays.
std::string ToEngineLineBreaks(std::string_view desktopText);
// Text going out to the desktop: every CR LF becomes LF; a lone CR or LF stays.
std::string ToDesktopLineBreaks(std::string_view engineText);

}  // namespace relaypad::platform
