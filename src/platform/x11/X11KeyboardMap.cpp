#include "platform/x11/X11KeyboardMap.h"

#include "platform/x11/X11Errors.h"

#include <X11/keysym.h>

#include <algorithm>

namespace relaypad::platform::x11 {
namespace {

constexpr unsigned int kMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask;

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

// Whether the two descriptions give every key the same types and symbols.
bool SameKeys(XkbDescPtr a, XkbDescPtr b) {
  if (a->min_key_code != b->min_key_code || a->max_key_code != b->max_key_code ||
      a->map->num_types != b->map->num_types) {
    return false;
  }
  for (int code = a->min_key_code; code <= a->max_key_code; ++code) {
    const XkbSymMapRec& x = a->map->key_sym_map[code];
    const XkbSymMapRec& y = b->map->key_sym_map[code];
    if (x.group_info != y.group_info || x.width != y.width ||
        !std::equal(std::begin(x.kt_index), std::end(x.kt_index), std::begin(y.kt_index)) ||
        XkbKeyNumSyms(a, code) != XkbKeyNumSyms(b, code) ||
        !std::equal(XkbKeySymsPtr(a, code), XkbKeySymsPtr(a, code) + XkbKeyNumSyms(a, code),
                    XkbKeySymsPtr(b, code))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The type of four levels by Shift and `level3` alone, as the usual FOUR_LEVEL is; -1 when there is none.
int FourLevelType(XkbDescPtr map, unsigned int level3) {
  for (int index = 0; index < map->map->num_types; ++index) {
    const XkbKeyTypeRec& type = map->map->types[index];
    if (type.num_levels != 4 || type.mods.mask != (ShiftMask | level3)) continue;
    if (LevelOf(type, ShiftMask) == 1 && LevelOf(type, level3) == 2 && LevelOf(type, ShiftMask | level3) == 3) {
      return index;
    }
  }
  return -1;
}

KeyboardMap::KeyboardMap(Display* display, const std::vector<KeyCode>& unbound) : display_(display) {
  description_.reset(XkbGetMap(display, kMapParts, XkbUseCoreKbd));
  if (!description_) throw PlatformError("the keyboard map cannot be read (no XKB)");
  XkbDescPtr map = description_.get();
  for (KeyCode code : unbound) ClearKey(map, code);
  for (int code = map->min_key_code; code <= map->max_key_code; ++code) {
    if (!HasSymbol(map, code)) spare_.push_back(static_cast<KeyCode>(code));
  }
  ReadState();
  // The third level's key sets the modifiers it is mapped to (an ISO_Level3_Shift key is mapped to its own).
  if (auto key = Find(XK_ISO_Level3_Shift); key && !key->shift) {
    const unsigned int level3 = map->map->modmap[key->code] & ~ShiftMask;
    if (const int type = FourLevelType(map, level3); level3 != 0 && type >= 0) {
      fourLevels_ = Level3{type, key->code};
    }
  }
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

void ClearKey(XkbDescPtr description, KeyCode code) {
  XkbResizeKeySyms(description, code, 0);
  XkbSymMapRec& entry = description->map->key_sym_map[code];
  std::fill(std::begin(entry.kt_index), std::end(entry.kt_index), XkbOneLevelIndex);
  entry.group_info = 0;
  entry.width = 1;
}

void SendKeySymbols(Display* display, XkbDescPtr description, int first, int last) {
  XkbMapChangesRec changes{};
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = static_cast<KeyCode>(first);
  changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
  XkbChangeMap(display, description, &changes);
}

bool KeyboardMap::Unchanged(XkbDescPtr expected) const {
  XkbDescription current(XkbGetMap(display_, kMapParts, XkbUseCoreKbd));
  return current && SameKeys(current.get(), expected);
}

std::optional<KeyboardKey> KeyboardMap::Find(KeySym keysym) const {
  if (auto found = keys_.find(keysym); found != keys_.end()) return found->second;
  return std::nullopt;
}

}  // namespace relaypad::platform::x11
