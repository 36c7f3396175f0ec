/*
 * Checks which folder ProfileDirectoryFor picks: an absolute first argument wins, while a null,
 * empty or relative one gives way to .config under the home folder. With both arguments null it
 * must still find a home by itself.
 */
#include "platform/x11/X11ProfileDirectory.h"

#include <gtest/gtest.h>

#include <vector>

namespace relaypad::platform::x11 {
namespace {

TEST(ProfileDirectoryTest, FollowsTheXdgBaseDirectoryRules) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    const char* folder;
  };
  const std::vector<Case> cases{
      {"/custom/config", "/home/user", "/custom/config/relaypad"},
      {nullptr, "/home/user", "/home/user/.config/relaypad"},
      {"", "/home/user", "/home/user/.config/relaypad"},
      {"relative/config", "/home/user", "/home/user/.config/relaypad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdgConfigHome != nullptr ? c.xdgConfigHome : "(unset)");
    EXPECT_EQ(ProfileDirectoryFor(c.xdgConfigHome, c.home), c.folder);
  }
}

TEST(ProfileDirectoryTest, FallsBackToTheUserDatabaseWithoutHome) {
  const std::string folder = ProfileDirectoryFor(nullptr, nullptr);
  EXPECT_TRUE(folder.ends_with("/.config/relaypad"));
  // An empty home would pass the suffix check above and put the profile at the root of the file
  // system, so that exact result is ruled out.
  EXPECT_NE(folder, "/.config/relaypad");
}

}  // namespace
}  // namespace relaypad::platform::x11
