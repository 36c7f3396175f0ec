// Modifier keys the user holds while RelayPad types: released for the typing, since a held Ctrl would turn the
// typed text into commands, and pressed again afterwards for the keys the user still holds.
#pragma once

#include "platform/x11/X11Lib.h"
#include "platform/x11/X11Owned.h"

#include <X11/extensions/XInput.h>

#include <chrono>
#include <vector>

namespace relaypad::platform::x11 {

class HeldModifiers {
 public:
  // Releases every held modifier key except the locks (Caps Lock, Num Lock), whose state the typing respects.
  explicit HeldModifiers(Display* display);
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;
  // Presses again each released key that no one let go of meanwhile.
  ~HeldModifiers();

  // Whether the user holds a modifier now that was not released for the typing (pressed since).
  bool NewlyHeld() const;
  // Whether the key was held, and so released for the typing: the typing presses another key of the same
  // modifier where there is one, since a holder letting go would release the typing's press of this one.
  bool WasHeld(KeyCode code) const;
  // Waits, up to `bound`, until the user has let go of every key released for the typing: a key pressed again
  // just before the user lets go would reach the receiver as a tap of its own (an input method takes a lone
  // Shift tap for a switch).
  void WaitForLetGo(std::chrono::milliseconds bound);
  // Sends a key event of the typing (XTest). The typing's events go through here so that its releases are not
  // taken for the user letting go.
  void Send(KeyCode code, bool press);

 private:
  // A key one keyboard held at the start, released through that keyboard so that its own state stays true.
  struct Hold {
    XDevice* keyboard;
    KeyCode code;
    int releasesSent = 0;  // by RelayPad through that keyboard
    int releasesSeen = 0;  // from that keyboard, whoever sent them
  };

  bool Watch();
  void FindHolds(const std::vector<KeyCode>& held);
  void CountReleases();

  Display* display_;
  DisplayOwner watch_;  // a connection of its own that sees the keyboards' key releases
  int xinputOpcode_ = -1;
  XID ownKeyboard_ = None;  // the XTest keyboard that RelayPad's key events come from
  std::vector<XDevice*> keyboards_;
  std::vector<Hold> holds_;
  std::vector<KeyCode> released_;
};

}  // namespace relaypad::platform::x11
