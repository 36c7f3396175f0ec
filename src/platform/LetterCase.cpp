/*
 * Maps capitals by fixed offsets within code point ranges, independent of the locale.
 */
#include "platform/LetterCase.h"

namespace relaypad::platform {

char32_t SmallLetter(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'\u00C0' && c <= U'\u00DE' && c != U'\u00D7')) return c + 0x20;
  if (c >= U'\uFF21' && c <= U'\uFF3A') return c + 0x20;
  if (c >= U'\u0391' && c <= U'\u03A9' && c != U'\u03A2') return c + 0x20;
  if (c >= U'\u0410' && c <= U'\u042F') return c + 0x20;
  // This block lies 0x50 below its small letters: U+0401 becomes U+0451.
  if (c >= U'\u0400' && c <= U'\u040F') return c + 0x50;
  return c;
}

}  // namespace relaypad::platform
