#include "platform/x11/X11KeystrokeSender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <set>
#include <thread>

#include "platform/KeyDescription.h"
#include "platform/QuitRequest.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HeldModifiers.h"
#include "platform/x11/X11KeyboardFocus.h"
#include "platform/x11/X11KeyboardMap.h"
#include "platform/x11/X11Keysyms.h"
#include "platform/x11/X11Owned.h"
#include "platform/x11/X11ReceiverBarrier.h"
#include "platform/x11/X11SpareKeys.h"

namespace relaypad::platform::x11 {
namespace {

using namespace std::chrono_literals;

// Keys typed between two checks that they reach the receiver. The checks cost a few round trips. Keys already
// sent when the receiver closes are dropped (see FocusFallbackGuard); when another window takes the focus or
// another client grabs the keyboard, this many at most reach it.
constexpr std::size_t kKeysInFlight = 32;
// How long a receiver that answers pings may take to handle its keys before their spare keys are bound again; a
// stopped or swapping program takes seconds.
constexpr auto kPingPatience = 10s;
// The same when a text ends, where nothing waits on the answer but the bookkeeping.
constexpr auto kPingAtTheEnd = 1s;
// How long the input focus may take to follow the activation.
constexpr auto kFocusArrival = 1s;
// How long RelayPad's end waits, for each group of spare keys, for receivers that have not handled their keys.
constexpr auto kPatienceAtExit = 2s;

// How long a delivery waits for the user to let go of the keys of the command that started it.
constexpr std::chrono::milliseconds kKeysLetGoBound{2000};
// How long the end of a delivery waits for the user to let go of the modifiers of that command.
constexpr auto kModifiersLetGoBound = 500ms;
// How often a state waited for is read again.
constexpr std::chrono::milliseconds kStatePoll{5};

// What WaitUntilKeysAreLetGo found: whether it had to wait, and whether a modifier was down at its last look.
struct KeysLetGo {
  bool waited = false;
  bool modifierDown = false;
};

// A key still down (the Enter of Shift+Enter, a menu's access key) cannot be pressed again, so typing it would
// be lost: wait, bounded, until only modifiers are down. Held modifiers are released for the typing instead.
KeysLetGo WaitUntilKeysAreLetGo(Display* display) {
  std::set<KeyCode> modifiers;
  if (const XOwned<XModifierKeymap, XFreeModifiermap> map{XGetModifierMapping(display)}) {
    for (int i = 0; i < 8 * map->max_keypermod; ++i) modifiers.insert(map->modifiermap[i]);
  }
  const auto deadline = std::chrono::steady_clock::now() + kKeysLetGoBound;
  for (KeysLetGo found;; found.waited = true) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    bool held = false;
    found.modifierDown = false;
    for (int code = 8; code < 256; ++code) {
      if (((keys[code / 8] >> (code % 8)) & 1) == 0) continue;
      (modifiers.count(static_cast<KeyCode>(code)) != 0 ? found.modifierDown : held) = true;
    }
    if (!held || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(kStatePoll);
  }
}

// The first key of the keysyms that was not held when the typing began, else the first key at all.
KeyCode KeyOf(Display* display, const HeldModifiers& held, std::initializer_list<KeySym> keysyms) {
  KeyCode first = 0;
  for (KeySym keysym : keysyms) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code != 0 && !held.WasHeld(code)) return code;
    if (first == 0) first = code;
  }
  return first;
}

// Reads the keyboard map again where another program changed it (a layout switch) since `seen` was taken:
// only a change announced since is compared, RelayPad's own told apart by what it bound. Whether it had changed.
bool FollowKeyboardChanges(X11Connection& connection, std::unique_ptr<KeyboardMap>& keyboard, SpareKeys& spare,
                           std::uint64_t& seen) {
  connection.HandlePendingEvents();
  if (seen == connection.KeyboardMapChanges()) return false;
  seen = connection.KeyboardMapChanges();
  if (keyboard->Unchanged(spare.Expected())) return false;
  auto changed = std::make_unique<KeyboardMap>(connection.display(), spare.KeysStillBound());
  spare.Rebase(*changed);
  keyboard = std::move(changed);
  return true;
}

// The keyboard group locked for the keys typed next; the user's group is locked again at the end.
class GroupLock {
 public:
  GroupLock(Display* display, int group) : display_(display), userGroup_(group), locked_(group) {}
  GroupLock(const GroupLock&) = delete;
  GroupLock& operator=(const GroupLock&) = delete;
  ~GroupLock() { Lock(userGroup_); }

  void Lock(int group) {
    if (group == locked_) return;
    XkbLockGroup(display_, XkbUseCoreKbd, static_cast<unsigned int>(group));
    locked_ = group;
  }
  int UserGroup() const { return userGroup_; }

 private:
  Display* display_;
  int userGroup_;
  int locked_;
};

// One call of SendKeys. Members are torn down in reverse: the user's group is locked again, the focus gets its
// fall-back back. Every key goes through `held_`, which tells the typing's from the user's.
class Typing {
 public:
  Typing(X11Connection& connection, WindowSystem& windows, WindowHandle receiver, ActivationWatch& activation,
         std::unique_ptr<KeyboardMap>& keyboard, std::uint64_t& seenChanges, SpareKeys& spare, UnreadKeys& unread,
         HeldModifiers& held, const std::vector<KeyStroke>& strokes)
      : connection_(connection),
        display_(connection.display()),
        windows_(windows),
        receiver_(receiver),
        keyboard_(keyboard),
        seenChanges_(seenChanges),
        spare_(spare),
        unread_(unread),
        strokes_(strokes),
        keyboardCheck_(connection, static_cast<Window>(receiver)),
        activation_(activation),
        focus_(display_),
        held_(held),
        group_(display_, keyboard->Group()),
        shift_(KeyOf(display_, held, {XK_Shift_L, XK_Shift_R})),
        control_(KeyOf(display_, held, {XK_Control_L, XK_Control_R})),
        alt_(KeyOf(display_, held, {XK_Alt_L, XK_Alt_R, XK_Meta_L})) {}
  Typing(const Typing&) = delete;
  Typing& operator=(const Typing&) = delete;
  // A typing that stops early (a lost receiver, an error) leaves no modifier down either.
  ~Typing() { ReleaseModifiers(); }

  SendResult Run() {
    std::size_t sinceCheck = kKeysInFlight;
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
      const KeySym keysym = KeysymOfStroke(strokes_[i]);
      if (keysym == NoSymbol) continue;
      if (sinceCheck >= kKeysInFlight) {
        ReleaseModifiers();
        if (!ReceiverReady()) return LostOrStopped();
        sinceCheck = 0;
      }
      std::optional<KeyboardKey> key = keyboard_->Find(keysym);
      int group = group_.UserGroup();
      if (!key) {
        ReleaseModifiers();
        std::optional<SpareKey> spare = spare_.Find(keysym, strokes_[i].shift);
        for (bool freeOne = spare_.FreeSlots() == 0; !spare; freeOne = true) {
          if (freeOne) {
            if (!FreeLeastRecentGroup()) return LostOrStopped();
            sinceCheck = 0;
          }
          spare_.Bind(NextLacking(i));
          spare = spare_.Find(keysym, strokes_[i].shift);
        }
        key = spare->key;
        group = spare->group;
        spare_.NoteTyped(group);
        unread_.NoteTyped(group, static_cast<Window>(receiver_));
      }
      group_.Lock(group);
      Type(*key, strokes_[i]);
      ++sinceCheck;
    }
    ReleaseModifiers();
    ReceiverBarrier barrier(connection_, static_cast<Window>(receiver_));
    const auto sent = UnreadKeys::Clock::now();
    if (barrier.Ping(kPingAtTheEnd)) unread_.NoteHandled(static_cast<Window>(receiver_), sent);
    return SendResult::Delivered;
  }

 private:
  // Also follows a change of the keyboard map made by another program. Before the first key that is all; once
  // keys are on their way, a receiver that reads them after the change translates them with the new map, so the
  // typing stops as failed rather than call such a text delivered.
  bool ReceiverReady() {
    if (QuitWasRequested() || !KeysReach(typing_)) return false;
    // The replies just read brought every event sent before them: the active window is read again only where
    // one announced a change.
    if (activation_.TakeChange() && windows_.GetActiveWindow() != receiver_) return false;
    if (FollowKeyboardChanges(connection_, keyboard_, spare_, seenChanges_) && typing_) {
      throw PlatformError("the keyboard map was changed by another program while typing");
    }
    typing_ = true;
    return true;
  }

  // A window manager announces a window active before the input focus has reached it: before the first key the
  // focus is waited for, bounded. Once typing, a move of the focus is an intruder's.
  bool KeysReach(bool typing) {
    if (typing) return keyboardCheck_.KeysReachReceiver();
    const auto deadline = std::chrono::steady_clock::now() + kFocusArrival;
    while (!keyboardCheck_.KeysReachReceiver()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kStatePoll);
    }
    return true;
  }

  // Frees the group of spare keys typed with longest ago, once its keys are handled; false when a receiver
  // did not handle them in time, or this one is no longer there to type into.
  bool FreeLeastRecentGroup() {
    if (keyboard_->SpareKeycodes().empty()) throw PlatformError("no spare key to type a character with");
    const int group = spare_.LeastRecentGroup();
    if (!unread_.WaitUntilHandled(group, kPingPatience)) return false;
    spare_.FreeGroup(group);
    return ReceiverReady();
  }

  // The next keysyms that neither the keyboard nor a spare key types, each once, as many as the free spare keys
  // hold; one typed with Shift on top needs a key alone.
  std::vector<SpareKeysym> NextLacking(std::size_t from) const {
    std::vector<SpareKeysym> lacking;
    std::size_t slots = 0;
    const std::size_t free = spare_.FreeSlots();
    for (std::size_t i = from; i < strokes_.size(); ++i) {
      const KeySym keysym = KeysymOfStroke(strokes_[i]);
      const bool alone = strokes_[i].shift;
      if (keysym == NoSymbol || keyboard_->Find(keysym) || spare_.Find(keysym, alone)) continue;
      auto known = std::find_if(lacking.begin(), lacking.end(),
                                [keysym](const SpareKeysym& entry) { return entry.keysym == keysym; });
      if (known != lacking.end()) {
        if (alone && !known->alone && slots + 1 <= free) {
          known->alone = true;
          ++slots;
        }
        continue;
      }
      if (slots + (alone ? 2 : 1) > free) break;
      lacking.push_back({keysym, alone});
      slots += alone ? 2 : 1;
    }
    return lacking;
  }

  void Type(const KeyboardKey& key, const KeyStroke& stroke) {
    const std::optional<Level3> level3 = keyboard_->FourLevels();
    const std::array<std::pair<bool, KeyCode>, 4> modifiers{{{stroke.control, control_},
                                                             {stroke.alt, alt_},
                                                             {stroke.shift || key.shift, shift_},
                                                             {key.level3, level3 ? level3->key : KeyCode{0}}}};
    // All checked before any is pressed, so that none is left down.
    for (auto [wanted, code] : modifiers) {
      if (wanted && code == 0) throw PlatformError("the keyboard lacks a modifier key");
    }
    // A modifier down for the key before stays down where this one needs it too, as a typist holds Shift over a
    // run of capitals: fewer events for the server and every client to handle. The others go up first.
    auto wanted = [&modifiers](KeyCode code) {
      return std::any_of(modifiers.begin(), modifiers.end(),
                         [code](const auto& modifier) { return modifier.first && modifier.second == code; });
    };
    for (auto code = down_.rbegin(); code != down_.rend(); ++code) {
      if (!wanted(*code)) held_.Send(*code, false);
    }
    std::erase_if(down_, [&wanted](KeyCode code) { return !wanted(code); });
    for (auto [want, code] : modifiers) {
      if (want && std::find(down_.begin(), down_.end(), code) == down_.end()) {
        held_.Send(code, true);
        down_.push_back(code);
      }
    }
    held_.Send(key.code, true);
    held_.Send(key.code, false);
  }

  // Lets go of the modifiers still down for the keys typed last: before every check and wait, and at the end.
  void ReleaseModifiers() {
    for (auto code = down_.rbegin(); code != down_.rend(); ++code) held_.Send(*code, false);
    down_.clear();
  }

  X11Connection& connection_;
  Display* display_;
  WindowSystem& windows_;
  WindowHandle receiver_;
  std::unique_ptr<KeyboardMap>& keyboard_;
  std::uint64_t& seenChanges_;
  bool typing_ = false;  // past the check before the first key
  SpareKeys& spare_;
  UnreadKeys& unread_;
  const std::vector<KeyStroke>& strokes_;
  KeyboardCheck keyboardCheck_;
  ActivationWatch& activation_;
  FocusFallbackGuard focus_;
  HeldModifiers& held_;
  GroupLock group_;
  KeyCode shift_;
  KeyCode control_;
  KeyCode alt_;
  std::vector<KeyCode> down_;  // the modifiers this typing holds down, in the order pressed
};

}  // namespace

X11KeystrokeSender::X11KeystrokeSender(X11Connection& connection, WindowSystem& windows)
    : connection_(connection), windows_(windows), unread_(connection) {
  PutBackLeftoverSpareKeys(connection_.display());
}

X11KeystrokeSender::~X11KeystrokeSender() {
  held_.reset();
  if (!spare_) return;
  for (int group = 0; group < SpareKeys::kGroups; ++group) {
    // A receiver that has not answered by now is not waited for longer: RelayPad is ending.
    unread_.WaitUntilHandled(group, kPatienceAtExit);
  }
  spare_->Restore();
}

SendResult X11KeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  QueuedEventsNote note(connection_);
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  if (!keyboard_) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(connection_.display(), &event, &error, &major, &minor)) {
      throw PlatformError("keystrokes cannot be sent (no XTEST)");
    }
  }
  // Watched from before the check, so that the typing reads the active window again only after a change.
  ActivationWatch activation(connection_);
  activation.TakeChange();
  if (receiver == 0 || windows_.GetActiveWindow() != receiver) return LostOrStopped();
  // Where nothing was waited for, the check just made still holds.
  const KeysLetGo letGo = WaitUntilKeysAreLetGo(connection_.display());
  if (letGo.waited && windows_.GetActiveWindow() != receiver) return LostOrStopped();
  if (!keyboard_) {
    // Taken before the map is read: a change made after it is announced by a later event.
    connection_.HandlePendingEvents();
    seenChanges_ = connection_.KeyboardMapChanges();
    keyboard_ = std::make_unique<KeyboardMap>(connection_.display());
    spare_ = std::make_unique<SpareKeys>(connection_.display(), *keyboard_);
  } else {
    keyboard_->ReadState();
  }
  // A modifier pressed since the last piece belongs to a new command: the earlier one has ended.
  if (held_ && letGo.modifierDown && held_->NewlyHeld()) held_.reset();
  if (!held_) {
    held_ = std::make_unique<HeldModifiers>(connection_.display());
    connection_.Defer([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) PressHeldModifiersAgain();
    });
  }
  return Typing(connection_, windows_, receiver, activation, keyboard_, seenChanges_, *spare_, unread_, *held_,
                *strokes)
      .Run();
}

void X11KeystrokeSender::PressHeldModifiersAgain() {
  if (!held_) return;
  held_->WaitForLetGo(kModifiersLetGoBound);
  held_.reset();
}

}  // namespace relaypad::platform::x11
