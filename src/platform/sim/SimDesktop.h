// The in-memory desktop every fast in-process test runs RelayPad on: one object owning the window system,
// the keystroke sender, the clipboard and the forms runtime, all deterministic and open to inspection.
#pragma once

#include <string_view>

#include "platform/Platform.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimForms.h"
#include "platform/sim/SimKeyboard.h"
#include "platform/sim/SimWindows.h"

namespace relaypad::platform::sim {

struct SimDesktop {
  SimDesktop() : keys(windows, clipboard), forms(windows) {}

  Platform platform() { return {.windows = windows, .keys = keys, .clipboard = clipboard, .forms = forms}; }
  SimForm* FindForm(std::string_view name) const { return forms.FindForm(name); }

  SimWindows windows;
  SimClipboard clipboard;
  SimKeyboard keys;
  SimForms forms;
};

}  // namespace relaypad::platform::sim
