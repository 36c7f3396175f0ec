/*
 * Named keys are settled first; a character then passes the control-character table before the
 * numeric rules apply.
 */
#include "platform/x11/X11Keysyms.h"

#include <X11/keysym.h>

namespace relaypad::platform::x11 {
namespace {

constexpr KeySym kUnicodeKeysymBase = 0x1000000;

KeySym KeysymOfCharacter(char32_t character) {
  switch (character) {
    case U'\t':
      return XK_Tab;
    case U'\b':
      return XK_BackSpace;
    case U'\x1b':
      return XK_Escape;
    case U'\x7f':
      return XK_Delete;
    // Carriage return and line feed each give Return, so a pair passed as two strokes yields two
    // Returns.
    case U'\r':
    case U'\n':
      return XK_Return;
    default:
      break;
  }
  // Runs after the switch, so tab or escape never end here. U+00E9 stays 0xE9, while U+20AC
  // becomes 0x10020AC.
  if (character < 0x20 || (character >= 0x80 && character < 0xA0)) return NoSymbol;
  if (character < 0x100) return character;
  return kUnicodeKeysymBase + character;
}

}  // namespace

KeySym KeysymOfStroke(const KeyStroke& stroke) {
  switch (stroke.key) {
    case KeyStroke::Key::Enter:
      return XK_Return;
    case KeyStroke::Key::Insert:
      return XK_Insert;
    case KeyStroke::Key::Character:
      break;
  }
  return KeysymOfCharacter(stroke.character);
}

}  // namespace relaypad::platform::x11
