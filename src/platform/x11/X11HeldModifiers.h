// Modifier keys the user holds while RelayPad types: released for the typing, pressed again afterwards, since a
// held Ctrl would turn the typed text into commands.
#pragma once

#include "platform/x11/X11Lib.h"

#include <vector>

namespace relaypad::platform::x11 {

class HeldModifiers {
 public:
  // Releases every held modifier key except the locks (Caps Lock, Num Lock), whose state the typing respects.
  explicit HeldModifiers(Display* display);
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;
  // Presses them again.
  ~HeldModifiers();

 private:
  Display* display_;
  std::vector<KeyCode> released_;
};

}  // namespace relaypad::platform::x11
