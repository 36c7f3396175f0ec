// Letters told apart from their case: what sorted lists and access keys ignore.
#pragma once

namespace relaypad::platform {

// The small letter of a capital of the scripts that mix with Japanese in titles and captions (A-Z, full-width
// Ａ-Ｚ, Latin-1, Greek, Cyrillic); every other character as it is.
char32_t SmallLetter(char32_t c);

}  // namespace relaypad::platform
