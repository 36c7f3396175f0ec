// Top-level windows as the window manager keeps them: frames, client windows (ICCCM WM_STATE) and stacking.
#pragma once

#include "platform/x11/X11Lib.h"

#include <optional>
#include <vector>

namespace relaypad::platform::x11 {

class X11Connection;

// Whether the window still exists.
bool WindowExists(Display* display, Window window);

// WM_STATE's state values.
inline constexpr long kWithdrawnState = 0;
inline constexpr long kNormalState = 1;
inline constexpr long kIconicState = 3;

// The window's WM_STATE; nullopt when it carries none or has vanished.
std::optional<long> WmStateOf(const X11Connection& connection, Window window);
// The client window at or below `window` (the first carrying WM_STATE, breadth first); None when there is none.
Window ClientAtOrBelow(const X11Connection& connection, Window window);
// The child of the root that holds `window` (its frame, or itself when not reparented); None when it vanished.
Window TopLevelAncestor(const X11Connection& connection, Window window);
// Whether a window manager runs at all (some client redirects the root's substructure).
bool WindowManagerRunning(const X11Connection& connection);
// Whether an EWMH window manager runs: its check window exists and names itself (a stale one stays on the root).
bool EwmhWindowManagerRunning(const X11Connection& connection);
// The top-level windows from the top of the stacking order down: managed clients, and unmanaged windows where
// no EWMH window manager lists its clients.
std::vector<Window> StackedTopLevels(const X11Connection& connection);

}  // namespace relaypad::platform::x11
