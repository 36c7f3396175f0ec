#include "core/ProfileText.h"

#include <gtest/gtest.h>

namespace relaypad::core {
namespace {

const char kHandEdited[] =
    "; written by hand\n"
    "[Window]\n"
    "MainPos= 1020  1524  4764  4572\n"
    "\n"
    "[Option]\n"
    "; the history size\n"
    "  historyno = 5 \n"
    "ViewClip=\n"
    "odd line without equals\n"
    "Top=Yes\n"
    "\n"
    "[Other]\n"
    "Top=No\n";

TEST(ProfileText, FindsKeysOfTheirSection) {
  const ProfileText text = ProfileText::FromBytes(kHandEdited);
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Window", "MainPos", "1020  1524  4764  4572"},
      {"Option", "HistoryNo", "5"},
      {"OPTION", "HISTORYNO", "5"},
      {"Option", "ViewClip", ""},
      {"Option", "Top", "Yes"},
      {"Other", "Top", "No"},
      {"Option", "ClrText", std::nullopt},
      {"Window", "Top", std::nullopt},
      {"Missing", "Top", std::nullopt},
      {"Option", "odd line without equals", std::nullopt},
      {"Option", "; the history size", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
    EXPECT_EQ(text.Find(c.section, c.key), c.value);
  }
}

TEST(ProfileText, EditsKeepEveryOtherLine) {
  ProfileText text = ProfileText::FromBytes(kHandEdited);
  ASSERT_TRUE(text.Set("Option", "HistoryNo", " 8"));
  ASSERT_TRUE(text.Set("Option", "ClrText", "No"));
  ASSERT_TRUE(text.Set("Window", "MainPos", "-300  0  10  10"));
  ASSERT_TRUE(text.Set("New", "Key", "value"));
  EXPECT_EQ(text.ToBytes(),
            "; written by hand\n"
            "[Window]\n"
            "MainPos=-300  0  10  10\n"
            "\n"
            "[Option]\n"
            "; the history size\n"
            "  historyno = 8\n"
            "ViewClip=\n"
            "odd line without equals\n"
            "Top=Yes\n"
            "ClrText=No\n"
            "\n"
            "[Other]\n"
            "Top=No\n"
            "\n"
            "[New]\n"
            "Key=value\n");
}

TEST(ProfileText, FirstOfDuplicateNamesCounts) {
  ProfileText text = ProfileText::FromBytes("[A]\nk=1\nK=2\n[a]\nk=3\n");
  EXPECT_EQ(text.Find("A", "k"), "1");
  ASSERT_TRUE(text.Set("a", "K", "9"));
  EXPECT_EQ(text.ToBytes(), "[A]\nk=9\nK=2\n[a]\nk=3\n");
}

TEST(ProfileText, BuildsFromNothing) {
  ProfileText text = ProfileText::FromBytes("");
  EXPECT_EQ(text.Find("Option", "Top"), std::nullopt);
  ASSERT_TRUE(text.Set("Option", "Top", "Yes"));
  ASSERT_TRUE(text.Set("Option", "SendTextKey", ""));
  EXPECT_EQ(text.ToBytes(), "[Option]\nTop=Yes\nSendTextKey=\n");
}

TEST(ProfileText, ReadsEncodingsAndLineEnds) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf-8", "[Option]\nSendTextKey=<＜\n"},
      {"crlf", "[Option]\r\nSendTextKey=<＜\r\n"},
      {"bom", "\xEF\xBB\xBF[Option]\nSendTextKey=<＜"},
      {"shift-jis", "[Option]\r\nSendTextKey=<\x81\x83\r\n"},
      {"cr before crlf", "[Option]\r\r\nSendTextKey=<＜\r\r\n"},
      {"two boms", "\xEF\xBB\xBF\xEF\xBB\xBF[Option]\nSendTextKey=<＜"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileText text = ProfileText::FromBytes(c.bytes);
    EXPECT_EQ(text.Find("Option", "SendTextKey"), "<＜");
    EXPECT_EQ(text.ToBytes(), "[Option]\nSendTextKey=<＜\n");
  }
}

TEST(ProfileText, RefusesWhatCannotStandInALine) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Option", "SendTextKey", "<\n[Window]"},
      {"Option", "SendTextKey", "a\rb"},
      {"Opt]ion", "Top", "Yes"},
      {"Op\ntion", "Top", "Yes"},
      {"Option", "", "Yes"},
      {"Option", "T=p", "Yes"},
      {"Option", "Top", "\xFF"},
      {"Opt\x81ion", "Top", "Yes"},
      {"Option", ";Top", "Yes"},
      {"Option", "[Top]", "Yes"},
      {"Option", " Top", "Yes"},
      {"Option", "Top\t", "Yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
    ProfileText text = ProfileText::FromBytes("[Option]\nTop=No\n");
    EXPECT_FALSE(text.Set(c.section, c.key, c.value));
    EXPECT_EQ(text.ToBytes(), "[Option]\nTop=No\n");
  }
}

TEST(ProfileText, SurvivesBinaryJunk) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  ProfileText text = ProfileText::FromBytes(junk);
  static_cast<void>(text.Find("Option", "Top"));
  ASSERT_TRUE(text.Set("Option", "Top", "Yes"));
  EXPECT_EQ(ProfileText::FromBytes(text.ToBytes()).Find("Option", "Top"), "Yes");
}

}  // namespace
}  // namespace relaypad::core
