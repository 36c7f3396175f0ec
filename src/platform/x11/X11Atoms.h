// The atoms the x11 backend names, interned once per connection.
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

struct Atoms {
  Atom netActiveWindow = None;
  Atom netClientList = None;
  Atom netClientListStacking = None;
  Atom netSupportingWmCheck = None;
  Atom netWmName = None;
  Atom netWmPid = None;
  Atom netWmPing = None;
  Atom netWmState = None;
  Atom netWmStateAbove = None;
  Atom netWmStateHidden = None;
  Atom utf8String = None;
  Atom wmProtocols = None;
  Atom wmState = None;
};

// Interns every atom of Atoms in one round trip.
Atoms InternAtoms(Display* display);

}  // namespace relaypad::platform::x11
