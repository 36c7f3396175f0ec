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

void SpareKeys::Bind(const std::vector<KeySym>& keysyms) {
  if (!work_) {
    work_.reset(XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!work_) throw PlatformError("the keyboard map cannot be read (no XKB)");
  }
  const std::vector<KeyCode>& spare = keyboard_.SpareKeycodes();
  const std::size_t count = std::min(keysyms.size(), spare.size());
  bound_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const KeyCode code = spare[i];
    KeySym* symbols = XkbResizeKeySyms(work_.get(), code, 1);
    if (symbols == nullptr) throw PlatformError("a spare key cannot be bound");
    symbols[0] = keysyms[i];
    XkbSymMapRec& map = work_->map->key_sym_map[code];
    map.kt_index[0] = XkbOneLevelIndex;
    map.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
    map.width = 1;
    bound_.emplace(keysyms[i], code);
  }
  if (count == 0) return;
  const auto [first, last] = std::minmax_element(spare.begin(), spare.begin() + static_cast<long>(count));
  lowest_ = std::min<int>(lowest_, *first);
  highest_ = std::max<int>(highest_, *last);
  ErrorTrap trap(display_);
  Send(work_.get(), *first, *last);
  if (trap.Failed()) throw PlatformError("the keyboard map cannot be changed");
}

std::optional<KeyCode> SpareKeys::Find(KeySym keysym) const {
  if (auto found = bound_.find(keysym); found != bound_.end()) return found->second;
  return std::nullopt;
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
