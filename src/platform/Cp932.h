// The Japanese code page (Shift-JIS, code page 932): byte counts and decoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace relaypad::platform {

// Bytes the text takes in the Japanese code page: one for ASCII and half-width katakana (U+FF61-U+FF9F),
// two for every other character.
std::size_t Cp932ByteCount(std::string_view utf8);
// The longest prefix of whole characters that takes at most `maxBytes` bytes.
std::string_view CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes);
// Shift-JIS bytes as UTF-8; a byte sequence without a mapping becomes U+FFFD.
std::string DecodeShiftJis(std::string_view bytes);

}  // namespace relaypad::platform
