// Minimizes another program's window on KWin, as the user's task bar would, through KDE's window management on a
// connection of the test's own.
#pragma once

#include <string>

namespace relaypad::platform::wayland::test {

// Asks KWin to minimize the window titled `title`; throws std::runtime_error when KWin lists no such window.
void MinimizeOnKWin(const std::string& display, const std::string& title);

}  // namespace relaypad::platform::wayland::test
