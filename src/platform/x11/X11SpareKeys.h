// Keysyms the keyboard lacks, bound to its spare keycodes a batch at a time: two on each key, the second
// typed with Shift, so that a text needs half as many keymap changes (each costs a window manager dearly).
//
// Each batch is one XKB request that rewrites only the spare keys, and the keyboard is put back exactly once at
// the end. The core XChangeKeyboardMapping request would do the same in one request too, but it makes the server
// re-derive the XKB types of every key in its range, so the user's keyboard would not come back as it was.
#pragma once

#include "platform/x11/X11Lib.h"

#include <X11/XKBlib.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/x11/X11KeyboardMap.h"

namespace relaypad::platform::x11 {

class SpareKeys {
 public:
  SpareKeys(Display* display, const KeyboardMap& keyboard);
  SpareKeys(const SpareKeys&) = delete;
  SpareKeys& operator=(const SpareKeys&) = delete;
  // Puts every bound key back as the keyboard map had it.
  ~SpareKeys();

  // How many keysyms one batch can hold.
  std::size_t Capacity() const { return 2 * keyboard_.SpareKeycodes().size(); }
  // Replaces the current batch with these keysyms (at most Capacity()); the first gets a key of its own when
  // `firstAlone`. The receiver must have processed every key typed with the previous batch. Throws PlatformError
  // when the server refuses.
  void Bind(const std::vector<KeySym>& keysyms, bool firstAlone);
  // The key bound to the keysym in the current batch. With `shifted` (Shift wanted on top), only a key that
  // types the keysym whatever Shift does.
  std::optional<KeyboardKey> Find(KeySym keysym, bool shifted) const;
  // Whether a batch was bound since the start.
  bool AnyBound() const { return lowest_ <= highest_; }

 private:
  struct FreeDescription {
    void operator()(XkbDescPtr description) const { XkbFreeKeyboard(description, XkbAllComponentsMask, True); }
  };

  void Send(XkbDescPtr description, int first, int last);

  Display* display_;
  const KeyboardMap& keyboard_;
  std::unique_ptr<XkbDescRec, FreeDescription> work_;
  struct Binding {
    KeyboardKey key;
    bool shared = false;  // Shift gives the other keysym of the key
  };

  std::unordered_map<KeySym, Binding> bound_;
  int lowest_ = 256;  // the span of keys changed so far
  int highest_ = -1;
};

}  // namespace relaypad::platform::x11
