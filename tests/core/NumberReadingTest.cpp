/*
 * Checks how text becomes a number and a number becomes text. Reading yields a double and does not
 * fail: text without a number gives 0. Rounding then brings the double into 16 bits, either
 * refusing what does not fit or clamping it.
 */
#include "core/NumberReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace relaypad::core {
namespace {

TEST(NumberReading, ReadsTheLeadingNumber) {
  // D marks an exponent as E does, so "2D2" is 200. An exponent without digits is dropped, and a
  // blank after a sign ends the reading, which makes "- 5" 0.
  const struct {
    const char* text;
    double number;
  } cases[] = {
      {"", 0},      {"abc", 0},  {"12abc", 12}, {" 8", 8},        {"\t 8 ", 8},  {"-5", -5},    {"+7", 7},
      {"7.5", 7.5}, {".5", 0.5}, {"5.", 5},     {"-.25x", -0.25}, {"1e3", 1000}, {"1E+2", 100}, {"25e-1", 2.5},
      {"2D2", 200}, {"3d", 3},   {"4e+", 4},    {"1.5.2", 1.5},   {"- 5", 0},    {"+", 0},      {".", 0},
      {"1 2", 1},   {"0x10", 0}, {"007", 7},    {"99999", 99999}, {"８", 0},  // a full-width digit is not a digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.text), c.number);
  }
}

TEST(NumberReading, OverflowGivesInfinityAndUnderflowZero) {
  EXPECT_EQ(ReadLeadingNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingNumber("-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingNumber("1e-400"), 0.0);
  EXPECT_EQ(ReadLeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(NumberReading, RoundsHalvesToEven) {
  // The range applies to the rounded value: -32768.5 goes to the even -32768 and fits, while
  // 32767.5 goes to the even 32768 and does not.
  const struct {
    double value;
    std::optional<std::int16_t> rounded;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {7.5, 8},
      {6.5, 6},
      {-2.5, -2},
      {-3.5, -4},
      {7.49, 7},
      {7.51, 8},
      {0.0, 0},
      {32767, 32767},
      {32767.4, 32767},
      {-32768, -32768},
      {-32768.5, -32768},
      {32767.5, std::nullopt},
      {-32768.6, std::nullopt},
      {99999, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInt16(c.value), c.rounded);
  }
}

TEST(NumberReading, ClampsIntoSixteenBits) {
  EXPECT_EQ(RoundToInt16Clamped(99999), 32767);
  EXPECT_EQ(RoundToInt16Clamped(-1e300), -32768);
  EXPECT_EQ(RoundToInt16Clamped(-std::numeric_limits<double>::infinity()), -32768);
  EXPECT_EQ(RoundToInt16Clamped(6.5), 6);
  // NaN has no nearer end to clamp to, so it becomes 0.
  EXPECT_EQ(RoundToInt16Clamped(std::nan("")), 0);
}

TEST(NumberReading, PrintsWithTheSignPosition) {
  EXPECT_EQ(PrintNumber(8), " 8");
  EXPECT_EQ(PrintNumber(0), " 0");
  EXPECT_EQ(PrintNumber(-5), "-5");
  EXPECT_EQ(PrintNumber(1020), " 1020");
  // The lowest value has no positive counterpart in long long, so printing it by negation would
  // overflow.
  EXPECT_EQ(PrintNumber(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace relaypad::core
