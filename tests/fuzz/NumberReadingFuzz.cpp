// The number reading of settings values and dialog fields, checked against the C library's strtod, and the
// rounding to 16 bits checked by what rounding means.
//
// Input: the text; its first 16 bytes are also taken as two doubles and its first 8 as an integer.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/NumberReading.h"

namespace relaypad::core {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text's leading number written as strtod reads it ("0" when there is none): strtod alone would also take
// other blanks, "inf", "nan" and hexadecimal, and not a "D" exponent.
std::string LeadingNumberForStrtod(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool hasDigits = false;
  while (i < text.size() && IsDigit(text[i])) {
    number += text[i++];
    hasDigits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) {
      number += text[i++];
      hasDigits = true;
    }
  }
  if (!hasDigits) return "0";
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t digitsStart = j;
    while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
    if (j > digitsStart) number += exponent;
  }
  return number;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckRounding(double value) {
  const auto rounded = RoundToInt16(value);
  if (rounded) {
    const double distance = std::fabs(value - *rounded);
    FUZZ_REQUIRE(distance <= 0.5);
    FUZZ_REQUIRE(distance < 0.5 || *rounded % 2 == 0);
  } else {
    FUZZ_REQUIRE(std::isnan(value) || value < -32768.5 || value >= 32767.5);
  }
  const std::int16_t clamped = RoundToInt16Clamped(value);
  if (rounded) FUZZ_REQUIRE(clamped == *rounded);
  if (std::isnan(value)) FUZZ_REQUIRE(clamped == 0);
}

void Check(std::string_view text) {
  const double value = ReadLeadingNumber(text);
  const std::string number = LeadingNumberForStrtod(text);
  FUZZ_REQUIRE(SameDouble(value, std::strtod(number.c_str(), nullptr)));
  CheckRounding(value);

  if (text.size() >= 2 * sizeof(double)) {
    double a = 0;
    double b = 0;
    std::memcpy(&a, text.data(), sizeof a);
    std::memcpy(&b, text.data() + sizeof a, sizeof b);
    CheckRounding(a);
    CheckRounding(b);
    if (a <= b) FUZZ_REQUIRE(RoundToInt16Clamped(a) <= RoundToInt16Clamped(b));
  }

  if (text.size() >= sizeof(std::int64_t)) {
    std::int64_t integer = 0;
    std::memcpy(&integer, text.data(), sizeof integer);
    // Printed integers read back exactly as far as a double holds them.
    integer %= std::int64_t{1} << std::numeric_limits<double>::digits;
    FUZZ_REQUIRE(ReadLeadingNumber(PrintNumber(integer)) == static_cast<double>(integer));
  }
}

}  // namespace
}  // namespace relaypad::core

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::core::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
