/*
 * Both conversions go through one rounded 64-bit division, with 1440 as divisor one way and as
 * factor the other.
 */
#include "platform/Twips.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace relaypad::platform {

namespace {

constexpr std::int64_t kTwipsPerInch = 1440;

// numerator / denominator rounded to nearest, halves away from zero, clamped into int.
int DivideRounded(std::int64_t numerator, std::int64_t denominator) {
  // A dpi of 0 makes PixelsToTwips give 0 instead of dividing by zero.
  if (denominator == 0) return 0;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Adding half the divisor, with both sides doubled, rounds halves up: 5 twips at 144 dpi give
  // (1440 + 1440) / 2880 = 1, and the sign restored below makes -5 give -1.
  const std::int64_t magnitude = (std::llabs(numerator) * 2 + denominator) / (denominator * 2);
  const std::int64_t rounded = numerator < 0 ? -magnitude : magnitude;
  if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace

int TwipsToPixels(int twips, int dpi) { return DivideRounded(std::int64_t{twips} * dpi, kTwipsPerInch); }

int PixelsToTwips(int pixels, int dpi) { return DivideRounded(std::int64_t{pixels} * kTwipsPerInch, dpi); }

}  // namespace relaypad::platform
