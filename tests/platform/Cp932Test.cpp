/*
 * Checks byte counting, cutting and Shift-JIS decoding for the Japanese code page against tables
 * of literal cases. The tests share no state, and each loop traces its row and uses non-fatal
 * expectations, so one bad row does not hide the ones after it.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace relaypad::platform {
namespace {

// A character the code page lacks still counts as two bytes, as é and the four-byte emoji show;
// "<＜" is 1 + 2 = 3.
TEST(Cp932, CountsBytesAsTheJapaneseCodePage) {
  const struct {
    const char* text;
    std::size_t bytes;
  } cases[] = {
      {"", 0},     {"<", 1},           {"\x7F", 1},
      {"<＜", 3},  {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", 10},  // half-width katakana, U+FF61-U+FF9F, one byte each
      {"｡", 1},                         // U+FF61
      {"ﾟ", 1},                         // U+FF9F
      {"ￂ", 2},                         // U+FFC2, just past the half-width range
      {"é", 2},    {"転送履歴数", 10}, {"\xF0\x9F\x98\x80", 2},
      {"\xFF", 2},  // an ill-formed byte counts as one replacement character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Cp932ByteCount(c.text), c.bytes);
  }
}

// The limit is a ceiling: "a転送" cut to 4 keeps "a転", 3 bytes, because 送 would make 5.
TEST(Cp932, CutsOnWholeCharacters) {
  const struct {
    const char* text;
    std::size_t maxBytes;
    const char* cut;
  } cases[] = {
      {"abc", 0, ""},      {"abc", 2, "ab"},    {"abc", 10, "abc"}, {"a転送", 2, "a"},
      {"a転送", 3, "a転"}, {"a転送", 4, "a転"}, {"ｱｲ", 1, "ｱ"},     {"転", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.maxBytes);
    EXPECT_EQ(CutToCp932Bytes(c.text, c.maxBytes), c.cut);
  }
}

// A pair that is well formed but unmapped becomes one replacement, while a lead byte before a
// non-trail is replaced alone and the next byte is read afresh: 93 20 61 gives U+FFFD, a space and
// "a".
TEST(Cp932, DecodesShiftJis) {
  const struct {
    const char* name;
    // A std::string holds its length, so the row with an embedded NUL keeps all three bytes; a
    // const char* would end at the NUL.
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"ascii", "Yes", "Yes"},
      {"half-width katakana", "\xB8\xD8\xAF\xCC\xDF", "ｸﾘｯﾌﾟ"},
      {"half-width range ends", "\xA1\xDF", "｡ﾟ"},
      {"jis x 0208", "\x93\x5D\x91\x97", "転送"},
      {"full-width less-than", "<\x81\x83", "<＜"},
      {"full-width tilde (vendor mapping)", "\x81\x60", "～"},
      {"nec special", "\x87\x40\x87\x54", "①Ⅰ"},
      {"nec-selected ibm extension", "\xED\x40", "纊"},
      {"ibm extension", "\xFA\x40\xFC\x4B", "ⅰ黑"},
      {"user-defined area", "\xF0\x40", "\xEE\x80\x80"},
      {"unmapped pair is one replacement", "\x85\x40z", "\xEF\xBF\xBDz"},
      {"lead byte before a non-trail",
       "\x93\x20"
       "a",
       "\xEF\xBF\xBD a"},
      {"lead byte at the end", "a\x93", "a\xEF\xBF\xBD"},
      {"bytes outside the code page", "\x80\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeShiftJis(c.bytes), c.utf8);
  }
}

}  // namespace
}  // namespace relaypad::platform
