/*
 * Checks the two conversions between twips and pixels against exact values. An inch is 1440 twips,
 * so a pixel is 15 twips at 96 dpi and 10 at 144.
 */
#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <limits>

namespace relaypad::platform {
namespace {

// The sign does not shift the rounding: 8 twips at 96 dpi are 0.53 pixel and give 1, and -8 give
// -1.
TEST(Twips, ConvertsRoundingToNearest) {
  const struct {
    int twips;
    int dpi;
    int pixels;
  } cases[] = {
      {1440, 96, 96}, {15, 96, 1},      {0, 96, 0},      {7, 96, 0},     {8, 96, 1},  // 7.5 twips is half a pixel
      {-8, 96, -1},   {-7, 96, 0},      {4764, 96, 318}, {1020, 96, 68}, {1440, 144, 144},
      {852, 120, 71}, {-1020, 96, -68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.dpi);
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels);
  }
}

TEST(Twips, PixelsToTwips) {
  EXPECT_EQ(PixelsToTwips(96, 96), 1440);
  EXPECT_EQ(PixelsToTwips(1, 96), 15);
  EXPECT_EQ(PixelsToTwips(-68, 96), -1020);
  EXPECT_EQ(PixelsToTwips(1, 144), 10);
  EXPECT_EQ(PixelsToTwips(1, 864), 2);  // 1.666 rounds up
}

TEST(Twips, ExtremesDoNotOverflow) {
  // Zero dpi gives zero pixels.
  EXPECT_EQ(TwipsToPixels(1440, 0), 0);
  // The product is 30,000,000,000 twips, far past an int, so the result stops at the int's limit.
  EXPECT_EQ(PixelsToTwips(2'000'000'000, 96), std::numeric_limits<int>::max());
  EXPECT_EQ(PixelsToTwips(-2'000'000'000, 96), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace relaypad::platform
