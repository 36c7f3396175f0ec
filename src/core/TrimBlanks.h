// Blanks as settings values have them around: spaces and tabs.
#pragma once

#include <string_view>

namespace relaypad::core {

inline constexpr std::string_view kBlanks = " \t";

// The text without its leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace relaypad::core
