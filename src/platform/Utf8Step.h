// One step of UTF-8 decoding, shared by the helpers that walk a text character by character.
#pragma once

#include <cstddef>
#include <string_view>

namespace relaypad::platform {

struct Utf8Step {
  char32_t codePoint = 0;  // U+FFFD for an ill-formed sequence
  std::size_t length = 0;  // bytes taken, at least 1
  bool valid = false;
};

// The character that starts at `position` (< bytes.size()). An ill-formed sequence is its longest prefix that
// could still have begun a well-formed one, or a single byte.
Utf8Step DecodeUtf8Step(std::string_view bytes, std::size_t position);

}  // namespace relaypad::platform
