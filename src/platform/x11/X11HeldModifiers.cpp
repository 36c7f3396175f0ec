#include "platform/x11/X11HeldModifiers.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>

#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {
namespace {

bool IsLockKey(KeySym keysym) {
  return keysym == XK_Caps_Lock || keysym == XK_Shift_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock;
}

bool IsDown(const std::array<char, 32>& keys, KeyCode code) { return (keys[code / 8] >> (code % 8)) & 1; }

}  // namespace

HeldModifiers::HeldModifiers(Display* display) : display_(display) {
  InstallErrorHandlers();
  std::array<char, 32> keys{};
  XQueryKeymap(display_, keys.data());
  XModifierKeymap* modifiers = XGetModifierMapping(display_);
  if (modifiers == nullptr) return;
  const int count = 8 * modifiers->max_keypermod;
  for (int i = 0; i < count; ++i) {
    const KeyCode code = modifiers->modifiermap[i];
    if (code == 0 || !IsDown(keys, code) || IsLockKey(XkbKeycodeToKeysym(display_, code, 0, 0))) continue;
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    released_.push_back(code);
  }
  XFreeModifiermap(modifiers);
}

HeldModifiers::~HeldModifiers() {
  for (KeyCode code : released_) XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XFlush(display_);
}

}  // namespace relaypad::platform::x11
