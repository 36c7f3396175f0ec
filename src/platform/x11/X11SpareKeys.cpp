#include "platform/x11/X11SpareKeys.h"

#include <algorithm>

#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {

SpareKeys::SpareKeys(Display* display, const KeyboardMap& keyboard) : display_(display), keyboard_(keyboard) {}

SpareKeys::~SpareKeys() {
  if (!AnyBound()) return;
  Send(keyboard_.Description(), lowest_, highest_);
  // A failure here cannot be reported from a destructor; the handler has recorded it, and the spare keys keep
  // their last binding, which no other key relies on.
  ErrorTrap(display_).Failed();
}

void SpareKeys::Bind(const std::vector<KeySym>& keysyms, bool firstAlone) {
  if (!work_) {
    work_.reset(XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!work_) throw PlatformError("the keyboard map cannot be read (no XKB)");
  }
  const std::vector<KeyCode>& spare = keyboard_.SpareKeycodes();
  bound_.clear();
  std::size_t next = 0;
  std::size_t keys = 0;
  for (; keys < spare.size() && next < keysyms.size(); ++keys) {
    const KeyCode code = spare[keys];
    const bool pair = next + 1 < keysyms.size() && !(firstAlone && next == 0);
    KeySym* symbols = XkbResizeKeySyms(work_.get(), code, pair ? 2 : 1);
    if (symbols == nullptr) throw PlatformError("a spare key cannot be bound");
    XkbSymMapRec& map = work_->map->key_sym_map[code];
    map.kt_index[0] = pair ? XkbTwoLevelIndex : XkbOneLevelIndex;
    map.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
    map.width = pair ? 2 : 1;
    symbols[0] = keysyms[next];
    bound_.emplace(keysyms[next++], Binding{{code, false}, pair});
    if (pair) {
      symbols[1] = keysyms[next];
      bound_.emplace(keysyms[next++], Binding{{code, true}, true});
    }
  }
  if (keys == 0) return;
  const auto [first, last] = std::minmax_element(spare.begin(), spare.begin() + static_cast<long>(keys));
  lowest_ = std::min<int>(lowest_, *first);
  highest_ = std::max<int>(highest_, *last);
  ErrorTrap trap(display_);
  Send(work_.get(), *first, *last);
  if (trap.Failed()) throw PlatformError("the keyboard map cannot be changed");
}

std::optional<KeyboardKey> SpareKeys::Find(KeySym keysym, bool shifted) const {
  auto found = bound_.find(keysym);
  if (found == bound_.end() || (shifted && found->second.shared && !found->second.key.shift)) return std::nullopt;
  return found->second.key;
}

// The keys between the spare ones go along unchanged: one request covers a contiguous span.
void SpareKeys::Send(XkbDescPtr description, int first, int last) {
  XkbMapChangesRec changes{};
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = static_cast<KeyCode>(first);
  changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
  XkbChangeMap(display_, description, &changes);
}

}  // namespace relaypad::platform::x11
