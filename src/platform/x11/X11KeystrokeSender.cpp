#include "platform/x11/X11KeystrokeSender.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <set>
#include <thread>

#include "platform/KeyDescription.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HeldModifiers.h"
#include "platform/x11/X11KeyboardMap.h"
#include "platform/x11/X11Keysyms.h"
#include "platform/x11/X11ReceiverBarrier.h"
#include "platform/x11/X11SpareKeys.h"

namespace relaypad::platform::x11 {
namespace {

// Keys typed between two looks at whether the receiver is still there and active: at most this many go
// elsewhere when it closes meanwhile. A look costs a few round trips.
constexpr std::size_t kKeysBetweenChecks = 32;

// How long a delivery waits for the user to let go of the keys of the command that started it.
constexpr std::chrono::milliseconds kKeysLetGoBound{2000};
constexpr std::chrono::milliseconds kKeysLetGoPoll{5};

// A key still down (the Enter of Shift+Enter, a menu's access key) cannot be pressed again, so typing it would
// be lost: wait, bounded, until only modifiers are down. Held modifiers are released for the typing instead.
void WaitUntilKeysAreLetGo(Display* display) {
  std::set<KeyCode> modifiers;
  if (XModifierKeymap* map = XGetModifierMapping(display)) {
    for (int i = 0; i < 8 * map->max_keypermod; ++i) modifiers.insert(map->modifiermap[i]);
    XFreeModifiermap(map);
  }
  const auto deadline = std::chrono::steady_clock::now() + kKeysLetGoBound;
  for (;;) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    bool held = false;
    for (int code = 8; code < 256 && !held; ++code) {
      held = ((keys[code / 8] >> (code % 8)) & 1) != 0 && modifiers.count(static_cast<KeyCode>(code)) == 0;
    }
    if (!held || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kKeysLetGoPoll);
  }
}

KeyCode KeyOf(Display* display, std::initializer_list<KeySym> keysyms) {
  for (KeySym keysym : keysyms) {
    if (KeyCode code = XKeysymToKeycode(display, keysym); code != 0) return code;
  }
  return 0;
}

// One call of SendKeys. Members are torn down in reverse: the spare keys are put back, then the modifiers the
// user still holds are pressed again. Every key goes through `held_`, which tells the typing's from the user's.
class Typing {
 public:
  Typing(X11Connection& connection, WindowSystem& windows, WindowHandle receiver,
         const std::vector<KeyStroke>& strokes)
      : display_(connection.display()),
        windows_(windows),
        receiver_(receiver),
        strokes_(strokes),
        held_(display_),
        keyboard_(display_),
        spare_(display_, keyboard_),
        barrier_(connection, static_cast<Window>(receiver)),
        shift_(KeyOf(display_, {XK_Shift_L, XK_Shift_R})),
        control_(KeyOf(display_, {XK_Control_L, XK_Control_R})),
        alt_(KeyOf(display_, {XK_Alt_L, XK_Alt_R, XK_Meta_L})) {}

  SendResult Run() {
    std::size_t sinceCheck = 0;
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
      const KeySym keysym = KeysymOfStroke(strokes_[i]);
      if (keysym == NoSymbol) continue;
      std::optional<KeyboardKey> key = keyboard_.Find(keysym);
      if (!key) {
        key = spare_.Find(keysym, strokes_[i].shift);
        if (!key) {
          if (spare_.Capacity() == 0) throw PlatformError("no spare key to type a character with");
          if (spare_.AnyBound()) {
            barrier_.Wait();
            if (!ReceiverActive()) return SendResult::ReceiverLost;
            sinceCheck = 0;
          }
          spare_.Bind(NextBatch(i), strokes_[i].shift);
          key = spare_.Find(keysym, strokes_[i].shift);
        }
      }
      Type(*key, strokes_[i]);
      if (++sinceCheck == kKeysBetweenChecks) {
        sinceCheck = 0;
        if (!ReceiverActive()) return SendResult::ReceiverLost;
      }
    }
    // Only a keyboard map about to be put back needs the keys processed by a receiver that cannot tell when it
    // has: its settle time after every piece of a long text took longer than the typing itself.
    if (spare_.AnyBound()) {
      barrier_.Wait();
    } else {
      barrier_.WaitIfItAnswers();
    }
    return SendResult::Delivered;
  }

 private:
  bool ReceiverActive() { return windows_.GetActiveWindow() == receiver_; }

  // The next keysyms the keyboard lacks, each once, as many as one batch holds.
  std::vector<KeySym> NextBatch(std::size_t from) const {
    std::vector<KeySym> batch;
    for (std::size_t i = from; i < strokes_.size() && batch.size() < spare_.Capacity(); ++i) {
      const KeySym keysym = KeysymOfStroke(strokes_[i]);
      if (keysym != NoSymbol && !keyboard_.Find(keysym) &&
          std::find(batch.begin(), batch.end(), keysym) == batch.end()) {
        batch.push_back(keysym);
      }
    }
    return batch;
  }

  void Type(const KeyboardKey& key, const KeyStroke& stroke) {
    const std::initializer_list<std::pair<bool, KeyCode>> modifiers{
        {stroke.control, control_}, {stroke.alt, alt_}, {stroke.shift || key.shift, shift_}};
    // All checked before any is pressed, so that none is left down.
    for (auto [wanted, code] : modifiers) {
      if (wanted && code == 0) throw PlatformError("the keyboard lacks a modifier key");
    }
    for (auto [wanted, code] : modifiers) {
      if (wanted) held_.Send(code, true);
    }
    held_.Send(key.code, true);
    held_.Send(key.code, false);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
      if (modifier->first) held_.Send(modifier->second, false);
    }
  }

  Display* display_;
  WindowSystem& windows_;
  WindowHandle receiver_;
  const std::vector<KeyStroke>& strokes_;
  HeldModifiers held_;
  KeyboardMap keyboard_;
  SpareKeys spare_;
  ReceiverBarrier barrier_;
  KeyCode shift_;
  KeyCode control_;
  KeyCode alt_;
};

}  // namespace

X11KeystrokeSender::X11KeystrokeSender(X11Connection& connection, WindowSystem& windows)
    : connection_(connection), windows_(windows) {}

SendResult X11KeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  QueuedEventsNote note(connection_);
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(connection_.display(), &event, &error, &major, &minor)) {
    throw PlatformError("keystrokes cannot be sent (no XTEST)");
  }
  if (receiver == 0 || windows_.GetActiveWindow() != receiver) return SendResult::ReceiverLost;
  WaitUntilKeysAreLetGo(connection_.display());
  if (windows_.GetActiveWindow() != receiver) return SendResult::ReceiverLost;
  return Typing(connection_, windows_, receiver, *strokes).Run();
}

}  // namespace relaypad::platform::x11
