#include "platform/x11/X11SpareKeys.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11 {
namespace {

// Where a run records what it bound: its owner window, then each bound key's code, its count of symbols and
// the symbols.
constexpr const char* kRecordName = "_RELAYPAD_SPARE_KEYS";

Atom RecordAtom(Display* display) { return XInternAtom(display, kRecordName, False); }

}  // namespace

void PutBackLeftoverSpareKeys(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom record = RecordAtom(display);
  const auto items = ReadLongs(display, root, record, XA_CARDINAL);
  if (!items || items->empty() || WindowExists(display, static_cast<Window>((*items)[0]))) return;
  XkbDescription map(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
  if (!map) return;
  int first = 256;
  int last = -1;
  for (std::size_t at = 1; at + 2 <= items->size(); at += 2 + (*items)[at + 1]) {
    const auto code = static_cast<int>((*items)[at]);
    const auto count = static_cast<std::size_t>((*items)[at + 1]);
    if (at + 2 + count > items->size()) break;
    if (code < map->min_key_code || code > map->max_key_code) continue;
    // Only a key that still holds exactly what the run bound: the user may have bound it since.
    const KeySym* symbols = XkbKeySymsPtr(map.get(), code);
    bool ours = static_cast<std::size_t>(XkbKeyNumSyms(map.get(), code)) == count;
    for (std::size_t i = 0; ours && i < count; ++i) ours = symbols[i] == (*items)[at + 2 + i];
    if (!ours) continue;
    ClearKey(map.get(), static_cast<KeyCode>(code));
    first = std::min(first, code);
    last = std::max(last, code);
  }
  if (first <= last) SendKeySymbols(display, map.get(), first, last);
  XDeleteProperty(display, root, record);
  ErrorTrap(display).Failed();  // nothing more to do when the server refuses: the keys stay as they are
}

SpareKeys::SpareKeys(Display* display, const KeyboardMap& keyboard)
    : display_(display), keyboard_(&keyboard), cells_(keyboard.SpareKeycodes().size() * kGroups) {}

SpareKeys::~SpareKeys() {
  // A failure cannot be reported from a destructor; the handler has recorded it, and the record on the root
  // lets the next run put the keys back.
  Restore();
}

std::optional<SpareKey> SpareKeys::Find(KeySym keysym, bool shifted) const {
  auto found = bound_.find(keysym);
  if (found == bound_.end()) return std::nullopt;
  // Shift selects another level: only a key alone, or a level typed with Shift anyway, ignores it.
  if (shifted && !found->second.key.shift && !CellOfKey(found->second).alone) return std::nullopt;
  return found->second;
}

std::size_t SpareKeys::FreeSlots() const {
  std::size_t free = 0;
  for (const Cell& cell : cells_) {
    if (cell.alone) continue;
    free += static_cast<std::size_t>(
        std::count(cell.keysyms.begin(), cell.keysyms.begin() + static_cast<long>(Levels()), NoSymbol));
  }
  return free;
}

const SpareKeys::Cell& SpareKeys::CellOfKey(const SpareKey& key) const {
  const std::vector<KeyCode>& spare = keyboard_->SpareKeycodes();
  const auto index = static_cast<std::size_t>(std::find(spare.begin(), spare.end(), key.key.code) - spare.begin());
  return cells_[index * kGroups + static_cast<std::size_t>(key.group)];
}

void SpareKeys::Bind(const std::vector<SpareKeysym>& keysyms) {
  if (keysyms.empty()) return;
  if (!work_) {
    work_.reset(XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!work_) throw PlatformError("the keyboard map cannot be read (no XKB)");
    recordOwner_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, nullptr);
  }
  const std::vector<KeyCode>& spare = keyboard_->SpareKeycodes();
  const std::size_t levels = Levels();
  const int typeOfLevels = levels == 4 ? keyboard_->FourLevels()->type : XkbTwoLevelIndex;
  std::vector<bool> changed(spare.size(), false);
  auto next = keysyms.begin();
  // Group by group, so that freeing the least recent group frees whole groups.
  for (int group = 0; group < kGroups && next != keysyms.end(); ++group) {
    for (std::size_t key = 0; key < spare.size() && next != keysyms.end(); ++key) {
      Cell& cell = CellOf(key, group);
      if (cell.alone || cell.keysyms[levels - 1] != NoSymbol) continue;
      if (next->alone) {
        if (!cell.Empty()) continue;
        cell.alone = true;
        cell.keysyms[0] = next->keysym;
        bound_[next->keysym] = {{spare[key], false, false}, group};
        ++next;
      } else {
        // Levels as the types number them: Shift gives the second and fourth, the third level's key the last two.
        for (std::size_t level = 0; level < levels && next != keysyms.end() && !next->alone; ++level) {
          if (cell.keysyms[level] != NoSymbol) continue;
          cell.keysyms[level] = next->keysym;
          bound_[next->keysym] = {{spare[key], level % 2 == 1, level >= 2}, group};
          ++next;
        }
      }
      changed[key] = true;
    }
  }
  int first = 256;
  int last = -1;
  for (std::size_t key = 0; key < spare.size(); ++key) {
    if (!changed[key]) continue;
    const KeyCode code = spare[key];
    KeySym* symbols = XkbResizeKeySyms(work_.get(), code, static_cast<int>(levels) * kGroups);
    if (symbols == nullptr) throw PlatformError("a spare key cannot be bound");
    XkbSymMapRec& map = work_->map->key_sym_map[code];
    for (int group = 0; group < kGroups; ++group) {
      const Cell& cell = CellOf(key, group);
      map.kt_index[group] = static_cast<unsigned char>(cell.alone ? XkbOneLevelIndex : typeOfLevels);
      std::copy(cell.keysyms.begin(), cell.keysyms.begin() + static_cast<long>(levels),
                symbols + static_cast<std::size_t>(group) * levels);
    }
    map.group_info = XkbSetGroupInfo(kGroups, XkbWrapIntoRange, 0);
    map.width = static_cast<unsigned char>(levels);
    first = std::min<int>(first, code);
    last = std::max<int>(last, code);
  }
  if (first > last) return;  // none fits: the caller frees a group first
  lowest_ = std::min(lowest_, first);
  highest_ = std::max(highest_, last);
  Record();
  ErrorTrap trap(display_);
  SendKeySymbols(display_, work_.get(), first, last);
  if (trap.Failed()) throw PlatformError("the keyboard map cannot be changed");
}

int SpareKeys::LeastRecentGroup() const {
  return static_cast<int>(std::min_element(lastTyped_.begin(), lastTyped_.end()) - lastTyped_.begin());
}

void SpareKeys::FreeGroup(int group) {
  for (std::size_t key = 0; key < keyboard_->SpareKeycodes().size(); ++key) {
    Cell& cell = CellOf(key, group);
    cell = Cell{};
  }
  for (auto entry = bound_.begin(); entry != bound_.end();) {
    entry = entry->second.group == group ? bound_.erase(entry) : std::next(entry);
  }
  // Unused until something is typed with it again.
  lastTyped_[static_cast<std::size_t>(group)] = 0;
}

bool SpareKeys::Restore() {
  if (!AnyBound()) return true;
  ErrorTrap trap(display_);
  SendKeySymbols(display_, keyboard_->Description(), lowest_, highest_);
  XDeleteProperty(display_, DefaultRootWindow(display_), RecordAtom(display_));
  if (recordOwner_ != None) XDestroyWindow(display_, recordOwner_);
  const bool failed = trap.Failed();
  recordOwner_ = None;
  Forget();
  lowest_ = 256;
  highest_ = -1;
  return !failed;
}

std::vector<KeyCode> SpareKeys::KeysStillBound() const {
  std::vector<KeyCode> still;
  if (!work_) return still;
  XkbDescription current(XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd));
  if (!current) return still;
  for (KeyCode code : keyboard_->SpareKeycodes()) {
    const int count = XkbKeyNumSyms(work_.get(), code);
    if (count > 0 && code >= current->min_key_code && code <= current->max_key_code &&
        XkbKeyNumSyms(current.get(), code) == count &&
        std::equal(XkbKeySymsPtr(work_.get(), code), XkbKeySymsPtr(work_.get(), code) + count,
                   XkbKeySymsPtr(current.get(), code))) {
      still.push_back(code);
    }
  }
  return still;
}

void SpareKeys::Rebase(const KeyboardMap& keyboard) {
  keyboard_ = &keyboard;
  // The keys still bound are put back at once, as the changed map has them: the server then holds Expected().
  Restore();
  cells_.assign(keyboard.SpareKeycodes().size() * kGroups, Cell{});
}

void SpareKeys::Forget() {
  work_.reset();
  bound_.clear();
  std::fill(cells_.begin(), cells_.end(), Cell{});
  lastTyped_.fill(0);
}

// Written before the keys are bound, so that a run killed in between still leaves a record.
void SpareKeys::Record() {
  std::vector<long> items{static_cast<long>(recordOwner_)};
  const std::vector<KeyCode>& spare = keyboard_->SpareKeycodes();
  for (KeyCode code : spare) {
    const int count = XkbKeyNumSyms(work_.get(), code);
    if (count == 0) continue;
    items.push_back(code);
    items.push_back(count);
    const KeySym* symbols = XkbKeySymsPtr(work_.get(), code);
    items.insert(items.end(), symbols, symbols + count);
  }
  XChangeProperty(display_, DefaultRootWindow(display_), RecordAtom(display_), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}

}  // namespace relaypad::platform::x11
