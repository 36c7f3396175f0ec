/*
 * Checks which of the noted settings Write puts into the INI file: the latest note replaces the
 * one before, and with no note standing Write succeeds without creating a file.
 */
#include "core/ExitSettings.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace relaypad::core {
namespace {

class LastKnownSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path Path() const { return folder.Path() / "RELAYPAD.INI"; }
  std::string Stored(std::string_view section, std::string_view key) const {
    return ProfileFile(Path()).GetString(section, key, "<missing>");
  }

  TempFolder folder;
  // Must stay below folder: members are built in declaration order and this one needs its path.
  LastKnownSettings lastKnown{ProfileFile(Path())};
};

TEST_F(LastKnownSettingsTest, WritesWhatWasNotedLast) {
  Options options;
  options.HistoryNo = 5;
  lastKnown.Note({options, TwipsGeometry{1020, 1524, 4764, 4572}});
  options.HistoryNo = 6;
  // The note without a geometry replaces the first one whole, so the earlier position is not
  // written either.
  lastKnown.Note({options, std::nullopt});
  EXPECT_TRUE(lastKnown.Write());
  EXPECT_EQ(Stored("Option", "HistoryNo"), "6");
  EXPECT_EQ(Stored("Option", "ViewClip"), "No");
  EXPECT_EQ(Stored("Window", "MainPos"), "<missing>") << "a frame not in the normal state keeps the stored one";
}

TEST_F(LastKnownSettingsTest, WritesNothingBeforeTheFirstNoteOrAfterTheShutdownWroteItself) {
  EXPECT_TRUE(lastKnown.Write());
  EXPECT_FALSE(std::filesystem::exists(Path()));
  lastKnown.Note({Options{}, TwipsGeometry{1, 2, 3, 4}});
  lastKnown.Forget();
  EXPECT_TRUE(lastKnown.Write());
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

}  // namespace
}  // namespace relaypad::core
