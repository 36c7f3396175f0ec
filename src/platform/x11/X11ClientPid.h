// Which process an X client belongs to.
#pragma once

#include "platform/x11/X11Lib.h"

#include <cstdint>

namespace relaypad::platform::x11 {

class X11Connection;

// The process id of the client that created the resource (a window of any kind, a selection requestor's
// included), as the X-Resource extension reports it; 0 when unknown.
std::uint64_t ClientPidOfResource(Display* display, XID resource);

// The process owning a top-level window: its _NET_WM_PID, else ClientPidOfResource; 0 for a vanished window.
std::uint64_t TaskOfWindow(const X11Connection& connection, Window window);

}  // namespace relaypad::platform::x11
