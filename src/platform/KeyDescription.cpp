/*
 * Turns a key description into keystrokes in one pass over its decoded characters. Prefix signs
 * gather in `pending`, open parentheses stack their modifiers in `groups`, and a stroke gets the
 * union of both. One malformed construct discards the strokes parsed so far.
 */
#include "platform/KeyDescription.h"

#include <string>

#include "platform/Utf8.h"

namespace relaypad::platform {

namespace {

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;

  Modifiers operator|(const Modifiers& other) const {
    return {shift || other.shift, control || other.control, alt || other.alt};
  }
  bool Any() const { return shift || control || alt; }
};

KeyStroke MakeStroke(KeyStroke::Key key, char32_t character, const Modifiers& modifiers) {
  return {key, key == KeyStroke::Key::Character ? character : 0, modifiers.shift, modifiers.control,
          modifiers.alt};
}

// The key of the braced construct whose opening brace is at `position`; advances `position` past its closing
// brace. nullopt when the construct is unknown or not closed.
std::optional<KeyStroke> ParseBraced(const std::u32string& text, std::size_t& position,
                                     const Modifiers& modifiers) {
  const std::size_t contentStart = position + 1;
  // Tested before the search for a closing brace, which in "{}}" would stop at the content itself.
  if (contentStart + 1 < text.size() && text[contentStart + 1] == U'}') {
    position = contentStart + 2;
    return MakeStroke(KeyStroke::Key::Character, text[contentStart], modifiers);
  }
  const std::size_t close = text.find(U'}', contentStart);
  if (close == std::u32string::npos) return std::nullopt;
  const std::u32string_view name(text.data() + contentStart, close - contentStart);
  position = close + 1;
  if (name == U"ENTER") return MakeStroke(KeyStroke::Key::Enter, 0, modifiers);
  if (name == U"INSERT" || name == U"INS") return MakeStroke(KeyStroke::Key::Insert, 0, modifiers);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<KeyStroke>> ParseKeyDescription(std::string_view description) {
  if (!IsValidUtf8(description)) return std::nullopt;
  const std::u32string text = DecodeUtf8(description);

  std::vector<KeyStroke> strokes;
  // The modifiers held for each open group, the outermost level first; kept iteratively so deep nesting
  // cannot exhaust the stack.
  std::vector<Modifiers> groups{Modifiers{}};
  Modifiers pending;
  for (std::size_t position = 0; position < text.size();) {
    const char32_t c = text[position];
    // In "^(a+b)" the group holds Ctrl, so a gets Ctrl, and b gets Ctrl and Shift.
    const Modifiers held = groups.back() | pending;
    switch (c) {
      case U'+':
        pending.shift = true;
        ++position;
        // Goes round the reset after the switch, so prefixes add up: "^+a" is a with Ctrl and
        // Shift.
        continue;
      case U'^':
        pending.control = true;
        ++position;
        continue;
      case U'%':
        pending.alt = true;
        ++position;
        continue;
      case U'(':
        // The entry includes the outer groups' modifiers, so closing a group takes no more than a
        // pop.
        groups.push_back(held);
        pending = {};
        ++position;
        continue;
      case U')':
        // The one remaining entry is the base level, which no parenthesis opened; a pending
        // prefix, as in "(a+)", has no key to hold.
        if (groups.size() == 1 || pending.Any()) return std::nullopt;
        groups.pop_back();
        ++position;
        continue;
      case U'[':
      case U']':
      case U'}':
        return std::nullopt;
      case U'{': {
        std::optional<KeyStroke> stroke = ParseBraced(text, position, held);
        if (!stroke) return std::nullopt;
        strokes.push_back(*stroke);
        break;
      }
      // Each of these is an Enter by itself, so a CR LF pair gives two.
      case U'~':
      case U'\r':
      case U'\n':
        strokes.push_back(MakeStroke(KeyStroke::Key::Enter, 0, held));
        ++position;
        break;
      default:
        strokes.push_back(MakeStroke(KeyStroke::Key::Character, c, held));
        ++position;
        break;
    }
    // A prefix covers one key or group: in "+ab" only a is shifted.
    pending = {};
  }
  // Catches an unclosed "(" and a prefix at the very end, as in "a+".
  if (groups.size() != 1 || pending.Any()) return std::nullopt;
  return strokes;
}

}  // namespace relaypad::platform
