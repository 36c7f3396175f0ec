// A keyboard of RelayPad's own for one text: one key per distinct character (and Enter, Insert), each typing
// its character at the first level, plus Shift, Control, Alt and two keys that type nothing, the first and the
// last; as XKB keymap text for a virtual keyboard.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeyDescription.h"

namespace relaypad::platform::wayland {

class WaylandKeymap {
 public:
  // The modifier masks of the keymap's Shift, Control and Alt (XKB's real modifiers Shift, Control, Mod1).
  static constexpr std::uint32_t kShift = 1u << 0;
  static constexpr std::uint32_t kControl = 1u << 2;
  static constexpr std::uint32_t kAlt = 1u << 3;

  explicit WaylandKeymap(const std::vector<KeyStroke>& strokes);

  // XKB keymap text (format xkb_v1).
  const std::string& Text() const { return text_; }
  // The key (a Linux input code: the XKB keycode less 8) that types the stroke without its modifiers; nullopt
  // for a control character no key types.
  std::optional<std::uint32_t> KeyOf(const KeyStroke& stroke) const;
  // The modifier mask of the stroke.
  static std::uint32_t ModifiersOf(const KeyStroke& stroke);

  // XKB keymap text with Shift, Control, Alt and a key that types nothing (VoidInputCode()), then one key for
  // each keysym name, at the input codes FirstInputCode(), FirstInputCode() + 1, ..., then another key that
  // types nothing.
  static std::string KeymapText(const std::vector<std::string>& keysyms);
  static std::uint32_t VoidInputCode();
  static std::uint32_t FirstInputCode();

 private:
  std::map<std::string, std::uint32_t> keys_;  // keysym name -> input code
  std::string text_;
};

}  // namespace relaypad::platform::wayland
