// Keysyms the keyboard lacks, bound to its spare keycodes (those without any symbol) for as long as RelayPad
// runs: each spare key carries four levels (Shift and the third level's key), or two where the keyboard lacks
// what four need, in each of four groups, so that one keyboard-map change covers most texts; each change costs
// the window manager and every client a keymap reload.
//
// A receiver translates a key with the keymap of the moment it reads it, but in the group that the key event
// carries. So the keysyms of one group can be replaced while keys typed in the others still wait unread; the
// caller frees a group only once every receiver has handled the keys typed with it.
//
// Each change is one XKB request that rewrites only the spare keys. The core XChangeKeyboardMapping request would
// make the server re-derive the XKB types of every key in its range, so the keyboard would not come back as it
// was. What is bound is recorded on the root window, so that a later run can put back what a run that was
// killed left bound.
#pragma once

#include "platform/x11/X11Lib.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/x11/X11KeyboardMap.h"

namespace relaypad::platform::x11 {

// A key bound to a keysym: typed with its group locked, and with Shift and the third level's key as `key` says.
struct SpareKey {
  KeyboardKey key;
  int group = 0;
};

// A keysym to bind; `alone` when it is typed with Shift on top, which its key must then ignore.
struct SpareKeysym {
  KeySym keysym = NoSymbol;
  bool alone = false;
};

// Puts back what an earlier run that ended without doing so (killed, or its server connection lost) left bound
// on spare keys; to be called before the keyboard map is read, since such keys no longer look spare.
void PutBackLeftoverSpareKeys(Display* display);

class SpareKeys {
 public:
  static constexpr int kGroups = XkbNumKbdGroups;

  SpareKeys(Display* display, const KeyboardMap& keyboard);
  SpareKeys(const SpareKeys&) = delete;
  SpareKeys& operator=(const SpareKeys&) = delete;
  // Puts every bound key back as the keyboard map had it.
  ~SpareKeys();

  // The key that types the keysym (with `shifted`: with Shift on top); nullopt when none is bound so.
  std::optional<SpareKey> Find(KeySym keysym, bool shifted) const;
  // How many more keysyms Bind() can take before a group is freed.
  std::size_t FreeSlots() const;
  // Binds, in one request, as many of the keysyms (none that Find() finds) as fit, from the first: one typed
  // with Shift on top needs a key of its own. Throws PlatformError when the server refuses.
  void Bind(const std::vector<SpareKeysym>& keysyms);
  // Counts a key typed in the group, for LeastRecentGroup().
  void NoteTyped(int group) { lastTyped_[static_cast<std::size_t>(group)] = ++clock_; }
  // The group whose keys were typed longest ago.
  int LeastRecentGroup() const;
  // Forgets the group's keysyms, so that Bind() may replace them: every key typed with them must be handled.
  void FreeGroup(int group);
  // The keys that still hold what this binds, on the server now: after another program changed the keyboard
  // map, those that it left alone.
  std::vector<KeyCode> KeysStillBound() const;
  // Goes on with the keyboard map as another program changed it, read with KeysStillBound() counted as spare:
  // the keys changed so far are put back as `keyboard` has them, and every binding is forgotten.
  void Rebase(const KeyboardMap& keyboard);
  // The keyboard map as the server should hold it now.
  XkbDescPtr Expected() const { return work_ ? work_.get() : keyboard_->Description(); }
  // Puts the keyboard map back and forgets every binding; whether the server took it.
  bool Restore();
  bool AnyBound() const { return lowest_ <= highest_; }

 private:
  // One spare key in one group.
  struct Cell {
    std::array<KeySym, 4> keysyms{NoSymbol, NoSymbol, NoSymbol, NoSymbol};
    bool alone = false;
    bool Empty() const {
      return std::all_of(keysyms.begin(), keysyms.end(), [](KeySym keysym) { return keysym == NoSymbol; });
    }
  };

  std::size_t Levels() const { return keyboard_->FourLevels() ? 4 : 2; }
  Cell& CellOf(std::size_t key, int group) { return cells_[key * kGroups + static_cast<std::size_t>(group)]; }
  const Cell& CellOfKey(const SpareKey& key) const;
  void Record();
  void Forget();

  Display* display_;
  const KeyboardMap* keyboard_;
  XkbDescription work_;
  std::vector<Cell> cells_;  // spare key by spare key, each with its groups
  std::unordered_map<KeySym, SpareKey> bound_;
  std::array<std::uint64_t, kGroups> lastTyped_{};
  std::uint64_t clock_ = 0;
  Window recordOwner_ = None;  // lives as long as this run: a record whose owner is gone is a leftover
  int lowest_ = 256;           // the span of keys changed so far
  int highest_ = -1;
};

}  // namespace relaypad::platform::x11
