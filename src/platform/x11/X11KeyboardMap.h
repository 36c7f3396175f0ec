// The keyboard as a receiver translates it right now: which key, with or without Shift, types a keysym in the
// current group and lock state, and which keycodes carry no symbol at all.
#pragma once

#include "platform/x11/X11Lib.h"
#include "platform/x11/X11Owned.h"

#include <X11/XKBlib.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace relaypad::platform::x11 {

struct KeyboardKey {
  KeyCode code = 0;
  bool shift = false;
  bool level3 = false;  // typed with the key that selects the third level (see KeyboardMap::Level3())
};

// What gives a key four levels: a key type whose levels are chosen by Shift and one more modifier, and the key
// on the keyboard that sets that modifier.
struct Level3 {
  int type = 0;
  KeyCode key = 0;
};

// Makes the key one without symbols in the description (not on the server).
void ClearKey(XkbDescPtr description, KeyCode code);
// Sends the description's symbols of the keys from `first` to `last` to the server, in one request; the keys
// between go along unchanged.
void SendKeySymbols(Display* display, XkbDescPtr description, int first, int last);

class KeyboardMap {
 public:
  // Reads the server's keyboard description and state; throws PlatformError without the XKB extension. The
  // keys in `unbound` count as keys without symbols (those RelayPad itself has bound).
  explicit KeyboardMap(Display* display, const std::vector<KeyCode>& unbound = {});

  // Reads the keyboard's group and locks again (the user may have switched them since); throws PlatformError
  // when it cannot.
  void ReadState();
  // The group the user's keyboard is locked in.
  int Group() const { return group_; }
  // The key that types the keysym in Group(); nullopt when none does without further modifiers.
  std::optional<KeyboardKey> Find(KeySym keysym) const;
  // Keycodes without any symbol, free to be bound for a while.
  const std::vector<KeyCode>& SpareKeycodes() const { return spare_; }
  // Four levels for spare keys, where the keyboard has what they need.
  std::optional<Level3> FourLevels() const { return fourLevels_; }
  // Whether the server's keyboard is still `expected` (this map with RelayPad's bindings): false after another
  // program changed it (a layout switch).
  bool Unchanged(XkbDescPtr expected) const;
  // The description as read, for putting the keys back exactly.
  XkbDescPtr Description() const { return description_.get(); }

 private:
  Display* display_;
  XkbDescription description_;
  int group_ = -1;  // the locked group; the keys are looked at in it
  unsigned int locked_ = 0;
  std::unordered_map<KeySym, KeyboardKey> keys_;
  std::vector<KeyCode> spare_;
  std::optional<Level3> fourLevels_;
};

}  // namespace relaypad::platform::x11
