// Where the settings file lives on a freedesktop system.
#pragma once

#include <string>

namespace relaypad::platform::x11 {

// $XDG_CONFIG_HOME/relaypad, else $HOME/.config/relaypad. An empty or relative XDG_CONFIG_HOME is ignored, as
// the XDG base directory rules say; without HOME the user database names the home folder.
std::string ProfileDirectoryFor(const char* xdgConfigHome, const char* home);

}  // namespace relaypad::platform::x11
