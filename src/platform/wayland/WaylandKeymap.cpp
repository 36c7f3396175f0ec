#include "platform/wayland/WaylandKeymap.h"

#include <cstdio>

namespace relaypad::platform::wayland {
namespace {

// XKB keycodes are Linux input codes plus 8; ours start after the three modifiers.
constexpr std::uint32_t kEvdevOffset = 8;
constexpr std::uint32_t kFirstKeycode = 9;
constexpr const char* kModifierKeys[] = {"Shift_L", "Control_L", "Alt_L"};
// After the modifiers: a key that types nothing.
constexpr std::uint32_t kVoidKeycode = kFirstKeycode + std::size(kModifierKeys);

// The keysym name of the stroke's key: control characters that name a key are that key; every other character
// is its Unicode keysym, which XKB resolves to the Latin-1 keysym where there is one. "" when no key types it.
std::string KeysymName(const KeyStroke& stroke) {
  switch (stroke.key) {
    case KeyStroke::Key::Enter:
      return "Return";
    case KeyStroke::Key::Insert:
      return "Insert";
    case KeyStroke::Key::Character:
      break;
  }
  const char32_t c = stroke.character;
  if (c == U'\t') return "Tab";
  if (c == U'\b') return "BackSpace";
  if (c == 0x1b) return "Escape";
  if (c == 0x7f) return "Delete";
  if (c < 0x20 || (c >= 0x80 && c < 0xa0) || c > 0x10ffff) return "";
  char name[16];
  std::snprintf(name, sizeof(name), "U%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

WaylandKeymap::WaylandKeymap(const std::vector<KeyStroke>& strokes) {
  std::vector<std::string> names;
  for (const KeyStroke& stroke : strokes) {
    std::string name = KeysymName(stroke);
    if (name.empty() || keys_.count(name) != 0) continue;
    keys_[name] = FirstInputCode() + static_cast<std::uint32_t>(names.size());
    names.push_back(std::move(name));
  }
  text_ = KeymapText(names);
}

std::uint32_t WaylandKeymap::VoidInputCode() { return kVoidKeycode - kEvdevOffset; }

std::uint32_t WaylandKeymap::FirstInputCode() { return kVoidKeycode + 1 - kEvdevOffset; }

std::string WaylandKeymap::KeymapText(const std::vector<std::string>& keysyms) {
  std::uint32_t next = kVoidKeycode + 1;
  std::string symbols = "key <K" + std::to_string(kVoidKeycode) + "> { [ VoidSymbol ] };\n";
  for (const std::string& name : keysyms) {
    symbols += "key <K" + std::to_string(next) + "> { [ " + name + " ] };\n";
    ++next;
  }
  // Another key that types nothing, last: GTK 3 on Wayland looks a keysym's key up below the keymap's highest
  // keycode only, so a key there binds to nothing (a lone Shift+Insert pasted nothing into a GTK field).
  symbols += "key <K" + std::to_string(next) + "> { [ VoidSymbol ] };\n";
  ++next;
  std::string keycodes;
  for (std::uint32_t code = kFirstKeycode; code < next; ++code) {
    keycodes += "<K" + std::to_string(code) + "> = " + std::to_string(code) + ";\n";
  }
  std::string modifiers;
  const char* modifierNames[] = {"Shift", "Control", "Mod1"};
  for (std::size_t i = 0; i < std::size(kModifierKeys); ++i) {
    const std::string key = "<K" + std::to_string(kFirstKeycode + i) + ">";
    modifiers.append("key ").append(key).append(" { [ ").append(kModifierKeys[i]).append(" ] };\n");
    modifiers.append("modifier_map ").append(modifierNames[i]).append(" { ").append(key).append(" };\n");
  }
  return "xkb_keymap {\nxkb_keycodes \"relaypad\" {\nminimum = 8;\nmaximum = " + std::to_string(next) + ";\n" +
         keycodes + "};\nxkb_types \"relaypad\" { include \"complete\" };\n" +
         "xkb_compatibility \"relaypad\" { include \"complete\" };\nxkb_symbols \"relaypad\" {\n" + modifiers +
         symbols + "};\n};\n";
}

std::optional<std::uint32_t> WaylandKeymap::KeyOf(const KeyStroke& stroke) const {
  const auto found = keys_.find(KeysymName(stroke));
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

std::uint32_t WaylandKeymap::ModifiersOf(const KeyStroke& stroke) {
  return (stroke.shift ? kShift : 0) | (stroke.control ? kControl : 0) | (stroke.alt ? kAlt : 0);
}

}  // namespace relaypad::platform::wayland
