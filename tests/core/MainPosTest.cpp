/*
 * Checks the window position's text form in both directions: four numbers are read from one
 * string, and are written so that reading returns them unchanged.
 */
#include "core/MainPos.h"

#include <gtest/gtest.h>

namespace relaypad::core {
namespace {

TEST(MainPos, ParsesStoredAndHandWrittenForms) {
  const TwipsGeometry design{1020, 1524, 4764, 4572};
  // Each field is read by its leading number, so "1020px" gives 1020 and "a" gives 0, while fewer
  // than four fields give no geometry at all.
  const struct {
    const char* value;
    std::optional<TwipsGeometry> geometry;
  } cases[] = {
      {" 1020  1524  4764  4572", design},
      {"1020 1524 4764 4572", design},
      {"  1020   1524\t4764  4572  ", design},
      {"-300  1524  4764  4572", TwipsGeometry{-300, 1524, 4764, 4572}},
      {"-300 -20 4764 4572", TwipsGeometry{-300, -20, 4764, 4572}},
      {"1020.5 1523.5 4764 4572", TwipsGeometry{1020, 1524, 4764, 4572}},  // halves to even
      {"1020 1524 4764 4572 99", TwipsGeometry{1020, 1524, 4764, 4572}},   // the height's trailing text is ignored
      {"1020px 1524 4764 4572", TwipsGeometry{1020, 1524, 4764, 4572}},
      {"a b c d", TwipsGeometry{0, 0, 0, 0}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1020", std::nullopt},
      {"1020 1524 4764", std::nullopt},
      {"1020 1524 4764   ", std::nullopt},
      {"1e10 1524 4764 4572", std::nullopt},  // no frame can stand there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseMainPos(c.value), c.geometry);
  }
}

TEST(MainPos, FormatsAsStoredAndReadsBack) {
  // A number that is not negative has a blank where the minus would stand, hence one blank before
  // 1020 and two before 1524.
  EXPECT_EQ(FormatMainPos({1020, 1524, 4764, 4572}), " 1020  1524  4764  4572");
  EXPECT_EQ(FormatMainPos({-300, 0, 4764, 4572}), "-300  0  4764  4572");
  for (const TwipsGeometry geometry : {TwipsGeometry{1020, 1524, 4764, 4572}, TwipsGeometry{-300, -20, 1, 0}}) {
    EXPECT_EQ(ParseMainPos(FormatMainPos(geometry)), geometry);
  }
}

}  // namespace
}  // namespace relaypad::core
