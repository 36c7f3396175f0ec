/*
 * Checks how UTF-8 is validated, repaired, counted, decoded and appended to a string. One table
 * runs the same bytes through four functions, so that they must agree on where a broken sequence
 * ends. The round trips then tie the encoder to the decoder.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace relaypad::platform {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string sanitized;
  // Code points after the repair, so each U+FFFD counts as one.
  std::size_t chars;
};

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, ValidatesSanitizesAndCounts) {
  // A sequence cut short gives one U+FFFD for all its bytes, as E3 81 does. Where the second byte
  // cannot follow the lead, each byte gives its own: E0 80 AF gives three.
  const Utf8Case cases[] = {
      {"empty", "", true, "", 0},
      {"ascii", "abc", true, "abc", 3},
      {"japanese", "転送<＜ｸﾘｯﾌﾟ", true, "転送<＜ｸﾘｯﾌﾟ", 9},
      {"four-byte", "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80", 1},
      {"highest", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF", 1},
      {"lone continuation",
       "a\x80"
       "b",
       false, "a" + kFffd + "b", 3},
      {"overlong two-byte", "\xC0\xAF", false, kFffd + kFffd, 2},
      {"overlong three-byte", "\xE0\x80\xAF", false, kFffd + kFffd + kFffd, 3},
      {"surrogate", "\xED\xA0\x80", false, kFffd + kFffd + kFffd, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, kFffd + kFffd + kFffd + kFffd, 4},
      {"truncated at end", "a\xE3\x81", false, "a" + kFffd, 2},
      {"truncated before ascii", "\xE3\x81z", false, kFffd + "z", 2},
      {"invalid lead", "\xFF", false, kFffd, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(SanitizeUtf8(c.bytes), c.sanitized);
    EXPECT_EQ(CharCount(c.bytes), c.chars);
    EXPECT_EQ(DecodeUtf8(c.bytes).size(), c.chars);
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.bytes)));
  }
}

TEST(Utf8, DecodesCodePoints) {
  EXPECT_EQ(DecodeUtf8("a＜\xF0\x9F\x98\x80"), (std::u32string{U'a', U'＜', U'\U0001F600'}));
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string{U'\uFFFD'});
}

TEST(Utf8, AppendRoundTripsEveryLength) {
  // The list covers encodings of one to four bytes, NUL included.
  for (const char32_t codePoint : {U'\0', U'A', U'\u00E9', U'\u3042', U'\uFF61', U'\U0001F600', U'\U0010FFFF'}) {
    std::string out;
    AppendUtf8(out, codePoint);
    EXPECT_EQ(DecodeUtf8(out), std::u32string(1, codePoint));
  }
}

TEST(Utf8, AppendReplacesInvalidCodePoints) {
  for (const char32_t codePoint : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    // The x shows that appending keeps what the string already holds.
    std::string out = "x";
    AppendUtf8(out, codePoint);
    EXPECT_EQ(out, "x" + kFffd);
  }
}

}  // namespace
}  // namespace relaypad::platform
