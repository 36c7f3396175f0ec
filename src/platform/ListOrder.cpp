/*
 * Orders texts by their characters with case folded, then by exact code points on a tie.
 */
#include "platform/ListOrder.h"

#include <algorithm>
#include <string>

#include "platform/LetterCase.h"
#include "platform/Utf8.h"

namespace relaypad::platform {

bool ListOrderBefore(std::string_view a, std::string_view b) {
  const std::u32string left = DecodeUtf8(a);
  const std::u32string right = DecodeUtf8(b);
  const auto folded = [](char32_t x, char32_t y) { return SmallLetter(x) < SmallLetter(y); };
  if (std::ranges::lexicographical_compare(left, right, folded)) return true;
  if (std::ranges::lexicographical_compare(right, left, folded)) return false;
  // Texts that differ in case alone still get a fixed order, "A" before "a".
  return left < right;
}

}  // namespace relaypad::platform
