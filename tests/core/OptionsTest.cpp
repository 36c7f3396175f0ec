/*
 * Checks how the [Option] section turns into Options and back. A missing key takes its default, a
 * present one is judged by its text, and writing stores every option, so a read followed by a
 * write also replaces spellings that were not understood. The tests go through a real INI file in
 * a temporary folder.
 */
#include "core/Options.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/ProfileFile.h"

namespace relaypad::core {
namespace {

class OptionsTest : public testing::Test {
 protected:
  std::filesystem::path IniPath() const { return folder_.Path() / "RELAYPAD.INI"; }
  // Replaces the whole file, so keys left out of optionLines are missing and read as their
  // defaults.
  Options ReadFrom(const std::string& optionLines) {
    WriteBytes(IniPath(), "[Option]\n" + optionLines);
    return ReadOptions(ProfileFile(IniPath()));
  }

  TempFolder folder_;
};

TEST_F(OptionsTest, MissingFileGivesDefaults) {
  const Options options = ReadOptions(ProfileFile(IniPath()));
  for (const bool flag : {options.Top, options.TransWnd, options.ClrText, options.AutoActive, options.AutoDeactive,
                          options.SendByClip, options.ViewToolBar, options.ViewHistory, options.ViewClip}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(options.HistoryNo, 8);
  EXPECT_EQ(options.ClipHistoryNo, 8);
  EXPECT_EQ(options.SendTextKey, "<＜");
}

TEST_F(OptionsTest, OnlyExactYesIsOn) {
  const struct {
    const char* stored;
    bool on;
  } cases[] = {{"Yes", true}, {"yes", false},  {"YES", false}, {"", false},
               {"No", false}, {"Yes!", false}, {" Yes ", true}};  // the blanks around a value are not part of it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ReadFrom(std::string("ClrText=") + c.stored + "\n").ClrText, c.on);
  }
}

TEST_F(OptionsTest, EachOptionComesFromItsOwnKey) {
  // ViewClip is present but empty and so off, while ViewHistory is absent and takes its default,
  // on.
  const Options options = ReadFrom("TransWnd=No\nViewClip=\nHistoryNo=5\nClipHistoryNo=20\nSendTextKey=@\n");
  EXPECT_TRUE(options.Top);
  EXPECT_FALSE(options.TransWnd);
  EXPECT_FALSE(options.ViewClip);
  EXPECT_TRUE(options.ViewHistory);
  EXPECT_EQ(options.HistoryNo, 5);
  EXPECT_EQ(options.ClipHistoryNo, 20);
  EXPECT_EQ(options.SendTextKey, "@");
}

TEST_F(OptionsTest, CapacitiesAreReadAsNumbers) {
  // Halves go to the even neighbour, 7.5 to 8 and 6.5 to 6, and numbers beyond 16 bits are
  // clamped, 99999 to 32767.
  const struct {
    const char* stored;
    std::int16_t capacity;
  } cases[] = {{" 8", 8}, {"abc", 0}, {"7.5", 8},       {"6.5", 6},       {"12abc", 12},
               {"", 0},   {"-3", -3}, {"99999", 32767}, {"-1e9", -32768}, {"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ReadFrom(std::string("HistoryNo=") + c.stored + "\n").HistoryNo, c.capacity);
  }
}

TEST_F(OptionsTest, WritesAllTwelveInOrderAndReadsThemBack) {
  // A default-constructed Options has its flags off, unlike one read from a missing file, so only
  // the two set here are written as Yes.
  Options options;
  options.TransWnd = true;
  options.ViewClip = true;
  options.HistoryNo = 5;
  options.ClipHistoryNo = -2;
  options.SendTextKey = "";
  ProfileFile file(IniPath());
  ASSERT_TRUE(WriteOptions(file, options));
  EXPECT_EQ(ReadBytes(IniPath()),
            WithNewFileBreaks("[Option]\nTop=No\nTransWnd=Yes\nClrText=No\nAutoActive=No\nAutoDeactive=No\n"
                              "SendByClip=No\nViewToolBar=No\nViewHistory=No\nViewClip=Yes\nHistoryNo= 5\n"
                              "ClipHistoryNo=-2\nSendTextKey=\n"));

  const Options back = ReadOptions(file);
  EXPECT_FALSE(back.Top);
  EXPECT_TRUE(back.TransWnd);
  EXPECT_TRUE(back.ViewClip);
  EXPECT_EQ(back.HistoryNo, 5);
  EXPECT_EQ(back.ClipHistoryNo, -2);
  EXPECT_EQ(back.SendTextKey, "");
}

TEST_F(OptionsTest, LowerCaseYesIsRewrittenAsNo) {
  // ClrText is read as off because of its lower case, and the absent Top as on; the write below
  // makes both explicit.
  const Options options = ReadFrom("ClrText=yes\n");
  ProfileFile file(IniPath());
  ASSERT_TRUE(WriteOptions(file, options));
  EXPECT_EQ(file.GetString("Option", "ClrText", ""), "No");
  EXPECT_EQ(file.GetString("Option", "Top", ""), "Yes");
}

TEST_F(OptionsTest, FailedWriteIsReported) {
  // A folder standing at the file's path makes the write fail.
  std::filesystem::create_directory(IniPath());
  ProfileFile file(IniPath());
  EXPECT_FALSE(WriteOptions(file, Options{}));
}

}  // namespace
}  // namespace relaypad::core
