/*
 * Checks the INI text in memory, without a file: FromBytes splits and decodes it, Find looks a
 * value up, Set changes or adds a line, and ToBytes gives the text back. The rule running through
 * the edits is that lines they do not concern stay as they were, comments, odd lines and breaks
 * included, apart from a change to UTF-8.
 */
#include "core/ProfileText.h"

#include <gtest/gtest.h>

namespace relaypad::core {
namespace {

// Holds irregular lines a user may type: a key in lower case with blanks around it, an empty
// value, a line without an equals sign, and Top in two sections.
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
  // Section and key names match in either case, and blanks around a value are cut off. An empty
  // value is found as "", which differs from a missing key's nullopt; comments and lines without
  // an equals sign are not keys.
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
  // Only what follows the equals sign is replaced, so the line keeps its indent and spelling, and
  // " 8" brings its own blank: "  historyno = 8".
  ASSERT_TRUE(text.Set("Option", "HistoryNo", " 8"));
  // A new key goes after the section's last line that is not blank, here Top=Yes, so the empty
  // line still parts it from [Other].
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
  // Set picks the same line as Find, the first k of the first [A], and leaves its spelling alone.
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
  // The text comes back in UTF-8 without a byte order mark, and a last line without a break gains
  // one. A second CR before the line end is kept as it was but is not part of the value.
  const struct {
    const char* name;
    std::string bytes;
    std::string written;
  } cases[] = {
      {"utf-8", "[Option]\nSendTextKey=<＜\n", "[Option]\nSendTextKey=<＜\n"},
      {"crlf", "[Option]\r\nSendTextKey=<＜\r\n", "[Option]\r\nSendTextKey=<＜\r\n"},
      {"bom", "\xEF\xBB\xBF[Option]\nSendTextKey=<＜", "[Option]\nSendTextKey=<＜\n"},
      {"shift-jis", "[Option]\r\nSendTextKey=<\x81\x83\r\n", "[Option]\r\nSendTextKey=<＜\r\n"},
      {"cr before crlf", "[Option]\r\r\nSendTextKey=<＜\r\r\n", "[Option]\r\r\nSendTextKey=<＜\r\r\n"},
      {"two boms", "\xEF\xBB\xBF\xEF\xBB\xBF[Option]\nSendTextKey=<＜", "[Option]\nSendTextKey=<＜\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileText text = ProfileText::FromBytes(c.bytes);
    EXPECT_EQ(text.Find("Option", "SendTextKey"), "<＜");
    EXPECT_EQ(text.ToBytes(), c.written);
  }
}

TEST(ProfileText, EditsKeepForeignLinesAndLineBreaks) {
  // Each file gets Top=No; a new text's break is CR LF here, to tell it from the file's.
  const struct {
    const char* name;
    std::string bytes;
    std::string written;
  } cases[] = {
      {"lf", "[Option]\nTop=Yes\nA=1\n", "[Option]\nTop=No\nA=1\n"},
      {"crlf", "[Option]\r\nTop=Yes\r\n", "[Option]\r\nTop=No\r\n"},
      {"crlf, key and section added", "[Window]\r\nMainPos=1\r\n",
       "[Window]\r\nMainPos=1\r\n\r\n[Option]\r\nTop=No\r\n"},
      {"lf, key added after a last line without break", "[Option]\nA=1", "[Option]\nA=1\nTop=No\n"},
      {"mixed breaks each kept, the first one's for the new line", "; a\n[Option]\r\nA=1\r\n",
       "; a\n[Option]\r\nA=1\r\nTop=No\n"},
      {"no break at all", "[Option]", "[Option]\r\nTop=No\r\n"},
      {"latin-1 comment beside utf-8", "; caf\xE9 cr\xE8me\n[Option]\nSendTextKey=<＜\nTop=Yes\n",
       "; caf\xE9 cr\xE8me\n[Option]\nSendTextKey=<＜\nTop=No\n"},
      {"latin-1 comment beside shift-jis",
       "; caf\xE9\r\n; \x90\xDD\x92\xE8\r\n[Option]\r\nSendTextKey=<\x81\x83\r\n",
       "; caf\xE9\r\n; 設定\r\n[Option]\r\nSendTextKey=<＜\r\nTop=No\r\n"},
      {"latin-1 key line of another section", "[Mine]\nName=Jos\xE9\n[Option]\nSendTextKey=<＜\n",
       "[Mine]\nName=Jos\xE9\n[Option]\nSendTextKey=<＜\nTop=No\n"},
      {"latin-1 value replaced", "[Option]\nTop=Oui, s\xFBr\nSendTextKey=<＜\n",
       "[Option]\nTop=No\nSendTextKey=<＜\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Foreign bytes such as those of caf\xE9 are written back unchanged. The second argument
    // serves only a text without breaks, as added lines otherwise take the file's first one.
    ProfileText text = ProfileText::FromBytes(c.bytes, "\r\n");
    ASSERT_TRUE(text.Set("Option", "Top", "No"));
    EXPECT_EQ(text.ToBytes(), c.written);
    // The written file reads as the same lines, the UTF-8 ones beside a foreign one as UTF-8.
    const ProfileText reread = ProfileText::FromBytes(c.written, "\r\n");
    EXPECT_EQ(reread.ToBytes(), c.written);
    EXPECT_EQ(reread.Find("Option", "Top"), "No");
    if (c.bytes.find("SendTextKey") != std::string::npos) {
      EXPECT_EQ(text.Find("Option", "SendTextKey"), "<＜");
      EXPECT_EQ(reread.Find("Option", "SendTextKey"), "<＜");
    }
  }
}

TEST(ProfileText, RefusesWhatCannotStandInALine) {
  // Several of these would not read back as written: a line break starts a new line, "T=p" would
  // become the key T, ";Top" a comment, and outer blanks would be trimmed. A byte such as \xFF is
  // not valid UTF-8.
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
  // 131 is odd, so the bytes run through all 256 values before repeating, 16 times in 4096, with
  // line breaks, brackets and zero bytes among them.
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  ProfileText text = ProfileText::FromBytes(junk);
  // The result does not matter; the call only has to return.
  static_cast<void>(text.Find("Option", "Top"));
  ASSERT_TRUE(text.Set("Option", "Top", "Yes"));
  EXPECT_EQ(ProfileText::FromBytes(text.ToBytes()).Find("Option", "Top"), "Yes");
}

}  // namespace
}  // namespace relaypad::core
