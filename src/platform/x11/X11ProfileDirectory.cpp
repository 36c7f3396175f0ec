/*
 * Builds the settings path from the two values passed in, falling back from the configuration
 * folder to the home folder.
 */
#include "platform/x11/X11ProfileDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace relaypad::platform::x11 {
namespace {

std::string HomeFolder(const char* home) {
  if (home != nullptr && *home != '\0') return home;
  // Reentrant: getpwuid's result is one static record shared by every thread.
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  // The call returns 0 with a null `user` when there is no entry, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user != nullptr &&
      user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  // The resulting path is relative, ./.config/relaypad, and depends on the working directory.
  return ".";
}

}  // namespace

std::string ProfileDirectoryFor(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/relaypad";
  return HomeFolder(home) + "/.config/relaypad";
}

}  // namespace relaypad::platform::x11
