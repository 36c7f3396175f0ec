#include "platform/x11/X11HeldModifiers.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <span>
#include <thread>

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Owned.h"

// How the X server keeps key state (its Xi/exevents.c, mi/mieq.c, Xext/xtest.c; checked on Xvfb):
// - Each slave keyboard keeps its own state: every physical keyboard, and one XTest keyboard per master that
//   carries the fake keys of every XTest client alike (RelayPad's, xdotool's). The master keyboard, which
//   XQueryKeymap and the applications see, follows each slave's presses and releases in turn; unlike a button,
//   its key goes up with a release from any slave. So a fake release does let go of a key that a physical
//   keyboard holds, while that keyboard still shows it down.
// - A slave drops a press of a modifier key it holds already. A key pressed again through the XTest keyboard
//   for a physical holder would stay down there once the user lets go, and the next fake press of it (the
//   typing's Shift) would be lost. So a key is released, and pressed again, through the keyboard that holds it.
// - A release from a slave that no longer holds the key changes nothing, yet still gives a raw release event
//   naming that slave: once RelayPad has released a key, the user letting go of it shows only that way.

namespace relaypad::platform::x11 {
namespace {

using KeyBits = std::array<char, 32>;

bool IsLockKey(KeySym keysym) {
  return keysym == XK_Caps_Lock || keysym == XK_Shift_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock;
}

bool IsDown(const KeyBits& keys, KeyCode code) { return (keys[code / 8] >> (code % 8)) & 1; }

// The modifier keys the master keyboard holds, each once, the locks left out.
std::vector<KeyCode> HeldModifierKeys(Display* display) {
  KeyBits keys{};
  XQueryKeymap(display, keys.data());
  std::vector<KeyCode> held;
  const XOwned<XModifierKeymap, XFreeModifiermap> modifiers{XGetModifierMapping(display)};
  if (modifiers == nullptr) return held;
  for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
    const KeyCode code = modifiers->modifiermap[i];
    if (code != 0 && IsDown(keys, code) && !IsLockKey(XkbKeycodeToKeysym(display, code, 0, 0)) &&
        std::find(held.begin(), held.end(), code) == held.end()) {
      held.push_back(code);
    }
  }
  return held;
}

// The server marks its XTest devices with this property, which no client can change.
bool IsXTestDevice(Display* display, int device) {
  const Atom property = XInternAtom(display, "XTEST Device", True);
  if (property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool marked = XIGetProperty(display, device, property, 0, 1, False, AnyPropertyType, &type, &format,
                                    &items, &after, &data) == Success &&
                      items > 0;
  const XOwned<unsigned char> owned(data);
  return marked;
}

// The keys the slave keyboard holds; none when its state cannot be read.
KeyBits KeysOf(Display* display, XDevice* keyboard) {
  KeyBits keys{};
  XDeviceState* state = XQueryDeviceState(display, keyboard);
  if (state == nullptr) return keys;
  const XInputClass* item = state->data;
  for (int i = 0; i < state->num_classes; ++i) {
    if (item->c_class == KeyClass) {
      const char* bits = reinterpret_cast<const XKeyState*>(item)->keys;
      std::copy(bits, bits + keys.size(), keys.begin());
    }
    item = reinterpret_cast<const XInputClass*>(reinterpret_cast<const char*>(item) + item->length);
  }
  XFreeDeviceState(state);
  return keys;
}

}  // namespace

HeldModifiers::HeldModifiers(Display* display) : display_(display) {
  released_ = HeldModifierKeys(display_);
  if (released_.empty()) return;
  if (Watch()) FindHolds(released_);
  for (KeyCode code : released_) {
    // Held by no keyboard that can be watched: whether the user lets go could not be told, so it is released
    // for good; pressing it again could leave it stuck.
    if (std::none_of(holds_.begin(), holds_.end(), [code](const Hold& hold) { return hold.code == code; })) {
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
  }
  for (Hold& hold : holds_) {
    XTestFakeDeviceKeyEvent(display_, hold.keyboard, hold.code, False, nullptr, 0, CurrentTime);
    ++hold.releasesSent;
  }
}

HeldModifiers::~HeldModifiers() {
  if (!holds_.empty()) {
    CountReleases();
    for (const Hold& hold : holds_) {
      if (hold.releasesSeen <= hold.releasesSent) {
        XTestFakeDeviceKeyEvent(display_, hold.keyboard, hold.code, True, nullptr, 0, CurrentTime);
      }
    }
  }
  for (XDevice* keyboard : keyboards_) XCloseDevice(display_, keyboard);
  XFlush(display_);
}

bool HeldModifiers::NewlyHeld() const { return !HeldModifierKeys(display_).empty(); }

bool HeldModifiers::WasHeld(KeyCode code) const {
  return std::find(released_.begin(), released_.end(), code) != released_.end();
}

void HeldModifiers::WaitForLetGo(std::chrono::milliseconds bound) {
  if (holds_.empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    CountReleases();
    const bool held = std::any_of(holds_.begin(), holds_.end(),
                                  [](const Hold& hold) { return hold.releasesSeen <= hold.releasesSent; });
    if (!held || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void HeldModifiers::Send(KeyCode code, bool press) {
  XTestFakeKeyEvent(display_, code, press, CurrentTime);
  if (press) return;
  for (Hold& hold : holds_) {
    if (hold.code == code && hold.keyboard->device_id == ownKeyboard_) ++hold.releasesSent;
  }
}

// From its return on, the watch sees every keyboard's key releases; false when it cannot (no second connection,
// no XInput 2).
bool HeldModifiers::Watch() {
  watch_.reset(XOpenDisplay(DisplayString(display_)));
  if (watch_ == nullptr) return false;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(watch_.get(), "XInputExtension", &xinputOpcode_, &event, &error) ||
      XIQueryVersion(watch_.get(), &major, &minor) != Success) {
    return false;
  }
  std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
  XISetMask(bits.data(), XI_RawKeyRelease);
  XIEventMask mask{XIAllDevices, static_cast<int>(bits.size()), bits.data()};
  XISelectEvents(watch_.get(), DefaultRootWindow(watch_.get()), &mask, 1);
  XSync(watch_.get(), False);
  return true;
}

// The holders are the slaves of the master keyboard that XQueryKeymap reads and XTest types into: the one
// paired with this client's pointer.
void HeldModifiers::FindHolds(const std::vector<KeyCode>& held) {
  int pointer = 0;
  if (!XIGetClientPointer(display_, None, &pointer)) return;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
  if (devices == nullptr) return;
  const std::span<const XIDeviceInfo> all(devices, static_cast<std::size_t>(count));
  const auto paired = std::find_if(all.begin(), all.end(),
                                   [pointer](const XIDeviceInfo& device) { return device.deviceid == pointer; });
  for (auto device = all.begin(); paired != all.end() && device != all.end(); ++device) {
    if (device->use != XISlaveKeyboard || device->attachment != paired->attachment) continue;
    XDevice* keyboard = XOpenDevice(display_, static_cast<XID>(device->deviceid));
    if (keyboard == nullptr) continue;
    keyboards_.push_back(keyboard);
    if (IsXTestDevice(display_, device->deviceid)) ownKeyboard_ = keyboard->device_id;
    const KeyBits keys = KeysOf(display_, keyboard);
    for (KeyCode code : held) {
      if (IsDown(keys, code)) holds_.push_back({keyboard, code});
    }
  }
  XIFreeDeviceInfo(devices);
}

// Counts the releases of the held keys up to now. Once the first sync returns, the server has handled every
// key RelayPad sent and written their raw events to the watch, ahead of the reply to the second.
void HeldModifiers::CountReleases() {
  XSync(display_, False);
  XSync(watch_.get(), False);
  while (XPending(watch_.get()) > 0) {
    XEvent event;
    XNextEvent(watch_.get(), &event);
    if (event.type != GenericEvent || event.xcookie.extension != xinputOpcode_ ||
        !XGetEventData(watch_.get(), &event.xcookie)) {
      continue;
    }
    const auto* release = static_cast<const XIRawEvent*>(event.xcookie.data);
    for (Hold& hold : holds_) {
      if (release->evtype == XI_RawKeyRelease && static_cast<XID>(release->deviceid) == hold.keyboard->device_id &&
          release->detail == hold.code) {
        ++hold.releasesSeen;
      }
    }
    XFreeEventData(watch_.get(), &event.xcookie);
  }
}

}  // namespace relaypad::platform::x11
