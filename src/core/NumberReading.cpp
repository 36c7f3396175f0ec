#include "core/NumberReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace relaypad::core {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

// Whether a number that from_chars found out of range is too large (rather than too small): its decimal
// magnitude, the count of integer digits (or minus the fraction's leading zeros) plus the exponent.
bool OverflowsRatherThanUnderflows(std::string_view mantissa, std::string_view exponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
  if (firstSignificant == std::string_view::npos) return false;
  long long magnitude = firstSignificant < point ? static_cast<long long>(point - firstSignificant)
                                                 : -static_cast<long long>(firstSignificant - point - 1);
  const bool negativeExponent = !exponent.empty() && exponent.front() == '-';
  constexpr long long kBeyondAnyDouble = 100'000;
  long long exponentValue = 0;
  for (const char c : exponent) {
    if (IsDigit(c)) exponentValue = std::min(exponentValue * 10 + (c - '0'), kBeyondAnyDouble);
  }
  magnitude += negativeExponent ? -exponentValue : exponentValue;
  return magnitude > 0;
}

}  // namespace

double ReadLeadingNumber(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && IsBlank(text[position])) ++position;

  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }

  const std::size_t mantissaStart = position;
  position = SkipDigits(text, position);
  bool hasDigits = position > mantissaStart;
  if (position < text.size() && text[position] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, position + 1);
    hasDigits = hasDigits || fractionEnd > position + 1;
    position = fractionEnd;
  }
  if (!hasDigits) return 0;
  const std::string_view mantissa = text.substr(mantissaStart, position - mantissaStart);

  // An exponent counts only when digits follow its letter and optional sign.
  std::string_view exponent;
  if (position < text.size() && std::string_view("EeDd").find(text[position]) != std::string_view::npos) {
    std::size_t digitsStart = position + 1;
    if (digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-')) ++digitsStart;
    const std::size_t digitsEnd = SkipDigits(text, digitsStart);
    if (digitsEnd > digitsStart) exponent = text.substr(position + 1, digitsEnd - position - 1);
  }

  // from_chars reads neither a leading "+" nor a "D" exponent, and is independent of the locale.
  std::string number(mantissa);
  if (!exponent.empty()) {
    number += 'e';
    number += exponent.front() == '+' ? exponent.substr(1) : exponent;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = OverflowsRatherThanUnderflows(mantissa, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::optional<std::int16_t> RoundToInt16(double value) {
  // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

std::int16_t RoundToInt16Clamped(double value) {
  if (std::isnan(value)) return 0;
  if (const auto rounded = RoundToInt16(value)) return *rounded;
  return value < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
}

std::string PrintNumber(long long value) {
  std::string printed = std::to_string(value);
  if (value >= 0) printed.insert(printed.begin(), ' ');
  return printed;
}

}  // namespace relaypad::core
