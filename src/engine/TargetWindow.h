// The target window, named by the title in the target list's field and looked up at each use.
#pragma once

#include "engine/Engine.h"

namespace relaypad::engine {

// Refills the target list with the titles of the visible top-level windows, keeping the selected index.
void RefreshTargetList(Engine& engine);
// The topmost visible window whose title equals the target title exactly; 0 for none or an empty title.
platform::WindowHandle FindTargetWindow(Engine& engine);
// With `TransWnd` on, makes the title of the last active window the target title.
void TakeLastWindowAsTarget(Engine& engine);
// Gives the edit box the focus, which makes RelayPad the active program, then takes the target.
void FocusEditBox(Engine& engine);

}  // namespace relaypad::engine
