// Texts cross into the Windows API as UTF-16 and come back as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace relaypad::platform::win32 {

// Ill-formed UTF-8 sequences become U+FFFD. Both throw TextTooLarge for a text beyond what the API takes.
std::wstring ToWide(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string FromWide(std::wstring_view utf16);

}  // namespace relaypad::platform::win32
