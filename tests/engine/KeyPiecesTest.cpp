/*
 * Checks how KeyPieces turns a text into strings for sending keys: special characters are put in
 * braces, line breaks are reduced to a carriage return, and long texts are split. A table pins
 * exact results around the split, and a mixed long text checks the bounds on piece length.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/TextTransfer.h"
#include "platform/Utf8.h"

namespace relaypad::engine {
namespace {

// Repeats a whole UTF-8 sequence, which the fill constructor of std::string cannot do, as it
// repeats a single byte.
std::string Repeat(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

struct PiecesCase {
  const char* name;
  std::string text;
  std::vector<std::string> pieces;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class KeyPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(KeyPiecesTest, SplitsAndEscapes) { EXPECT_EQ(KeyPieces(GetParam().text), GetParam().pieces); }

// A piece ends once its escaped length passes 256 characters, so 257 fit in one piece and 300 give
// 257 and 43. An escape is never cut: after 256 letters "{+}" still joins, making 259. Length is
// counted in characters after escaping, and dropped line feeds add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPiecesTest,
    ::testing::Values(
        PiecesCase{"PlusAndParentheses", "a+b(c)", {"a{+}b{(}c{)}"}},
        PiecesCase{"EveryOtherSpecialCharacter", "~^%{}[]", {"{~}{^}{%}{{}{}}{[}{]}"}},
        PiecesCase{"CrLfBecomesOneCarriageReturn", "one\r\ntwo", {"one\rtwo"}},
        PiecesCase{"LoneLineFeedDropped", "a\nb", {"ab"}}, PiecesCase{"LoneCarriageReturnKept", "a\rb", {"a\rb"}},
        PiecesCase{"EmptyText", "", {}}, PiecesCase{"OnlyLineFeeds", "\n\n", {}},
        PiecesCase{"ThreeHundredCharacters", std::string(300, 'a'), {std::string(257, 'a'), std::string(43, 'a')}},
        PiecesCase{"Exactly256", std::string(256, 'a'), {std::string(256, 'a')}},
        PiecesCase{"Exactly257", std::string(257, 'a'), {std::string(257, 'a')}},
        PiecesCase{"EscapeAtTheBoundary", std::string(256, 'a') + "+xyz", {std::string(256, 'a') + "{+}", "xyz"}},
        PiecesCase{
            "EscapeJustBeforeTheBoundary", std::string(254, 'a') + "+bc", {std::string(254, 'a') + "{+}", "bc"}},
        PiecesCase{"LineFeedsDoNotCount", Repeat("a\n", 256) + "b", {std::string(256, 'a') + "b"}},
        PiecesCase{"JapaneseCountsOneEach", Repeat("あ", 300), {Repeat("あ", 257), Repeat("あ", 43)}},
        PiecesCase{"JapaneseWithSpecialCharacters", "日本(語)", {"日本{(}語{)}"}},
        PiecesCase{"HalfWidthKatakana", "ｸﾘｯﾌﾟ", {"ｸﾘｯﾌﾟ"}}),
    [](const ::testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

TEST(KeyPieces, EveryPieceButTheLastPassesTheLimitByAtMostAnEscape) {
  std::string text;
  // Mixes escapes, three-byte characters and plain ones, so that piece ends fall on different
  // kinds of characters.
  for (int i = 0; i < 2000; ++i) text += (i % 7 == 0) ? "{" : (i % 5 == 0 ? "語" : "x");
  const std::vector<std::string> pieces = KeyPieces(text);
  // Without a second piece the loop below would check nothing and the test would pass emptily.
  ASSERT_GT(pieces.size(), 1u);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::size_t length = platform::CharCount(pieces[i]);
    EXPECT_GE(length, 257u) << "piece " << i;
    EXPECT_LE(length, 259u) << "piece " << i;
  }
}

}  // namespace
}  // namespace relaypad::engine
