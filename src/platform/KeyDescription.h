// The key description the keystroke sender types.
//
// "+", "^" and "%" hold Shift, Ctrl and Alt for the next key or for a group in parentheses; "~", a carriage
// return and a line feed are the Enter key; "{c}" is the character c itself (so "{+}", "{{}", "{}}", "{[}");
// "{ENTER}" and "{INSERT}" name keys; "[" and "]" outside braces are malformed, as is any other unbalanced or
// unknown construct. Every other character is the key that types it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace relaypad::platform {

struct KeyStroke {
  enum class Key { Character, Enter, Insert };
  Key key = Key::Character;
  char32_t character = 0;  // for Key::Character
  bool shift = false;
  bool control = false;
  bool alt = false;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The keystrokes of a description, in order; nullopt when it is malformed (invalid UTF-8 included).
std::optional<std::vector<KeyStroke>> ParseKeyDescription(std::string_view description);

}  // namespace relaypad::platform
