// UTF-8 as every text crosses the platform seam.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace relaypad::platform {

// Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The bytes with every ill-formed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
// The code points of the text; each ill-formed sequence counts as one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
// Appends the code point as UTF-8 (an invalid one as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);
// The number of code points ("characters") of the text.
std::size_t CharCount(std::string_view utf8);

}  // namespace relaypad::platform
