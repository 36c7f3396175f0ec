#include "platform/x11/X11KeyboardMap.h"

#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {
namespace {

constexpr unsigned int kMapParts = XkbKeyTypesMask | XkbKeySymsMask;

// The group a key shows when the keyboard is in `group`, by the key's rule for groups it does not have.
int GroupOfKey(unsigned char groupInfo, int group) {
  const int groups = XkbNumGroups(groupInfo);
  if (group < groups) return group;
  switch (XkbOutOfRangeGroupInfo(groupInfo)) {
    case XkbClampIntoRange:
      return groups - 1;
    case XkbRedirectIntoRange: {
      const int redirect = XkbOutOfRangeGroupNumber(groupInfo);
      return redirect < groups ? redirect : 0;
    }
    default:
      return group % groups;
  }
}

// The shift level the type selects for the modifiers.
int LevelOf(const XkbKeyTypeRec& type, unsigned int modifiers) {
  const unsigned int relevant = modifiers & type.mods.mask;
  for (int i = 0; i < type.map_count; ++i) {
    if (type.map[i].active && type.map[i].mods.mask == relevant) return type.map[i].level;
  }
  return 0;
}

bool HasSymbol(XkbDescPtr description, int code) {
  const int count = XkbKeyNumSyms(description, code);
  const KeySym* symbols = XkbKeySymsPtr(description, code);
  for (int i = 0; i < count; ++i) {
    if (symbols[i] != NoSymbol) return true;
  }
  return false;
}

}  // namespace

KeyboardMap::KeyboardMap(Display* display) : display_(display) {
  InstallErrorHandlers();
  description_.reset(XkbGetMap(display, kMapParts, XkbUseCoreKbd));
  if (!description_) throw PlatformError("the keyboard map cannot be read (no XKB)");
  XkbDescPtr map = description_.get();
  for (int code = map->min_key_code; code <= map->max_key_code; ++code) {
    if (!HasSymbol(map, code)) spare_.push_back(static_cast<KeyCode>(code));
  }
  ReadState();
}

void KeyboardMap::ReadState() {
  XkbStateRec state{};
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) {
    throw PlatformError("the keyboard state cannot be read (no XKB)");
  }
  // The locks (Caps Lock, Num Lock) stay as the user set them: each key is looked at under them.
  const unsigned int locked = state.locked_mods;
  if (state.locked_group == group_ && locked == locked_) return;
  group_ = state.locked_group;
  locked_ = locked;
  keys_.clear();
  XkbDescPtr map = description_.get();
  for (int code = map->min_key_code; code <= map->max_key_code; ++code) {
    if (!HasSymbol(map, code)) continue;
    const int group = GroupOfKey(XkbKeyGroupInfo(map, code), group_);
    const XkbKeyTypeRec& type = *XkbKeyKeyType(map, code, group);
    for (bool shift : {false, true}) {
      const int level = LevelOf(type, locked | (shift ? ShiftMask : 0));
      if (level >= XkbKeyGroupWidth(map, code, group)) continue;
      const KeySym keysym = XkbKeySymEntry(map, code, level, group);
      if (keysym == NoSymbol) continue;
      // An unshifted key is preferred, then the lowest keycode (the main block before the keypad).
      auto [found, added] = keys_.try_emplace(keysym, KeyboardKey{static_cast<KeyCode>(code), shift});
      if (!added && found->second.shift && !shift) found->second = {static_cast<KeyCode>(code), shift};
    }
  }
}

std::optional<KeyboardKey> KeyboardMap::Find(KeySym keysym) const {
  if (auto found = keys_.find(keysym); found != keys_.end()) return found->second;
  return std::nullopt;
}

}  // namespace relaypad::platform::x11
