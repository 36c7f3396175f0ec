// Reading numbers the way settings values and dialog fields are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace relaypad::core {

// The text's leading number: leading blanks skipped, an optional sign, digits with an optional decimal fraction
// and exponent; whatever follows is ignored. 0 when there is none; +-infinity when it overflows.
double ReadLeadingNumber(std::string_view text);
// The nearest integer, a half going to the even neighbour; nullopt when it does not fit 16 bits signed.
std::optional<std::int16_t> RoundToInt16(double value);
// The nearest integer as above, clamped into the 16-bit signed range.
std::int16_t RoundToInt16Clamped(double value);
// A number as it is printed: a blank before a non-negative number, a minus sign before a negative one.
std::string PrintNumber(long long value);

}  // namespace relaypad::core
