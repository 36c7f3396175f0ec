// The state every part of RelayPad shares for the whole run, owned by the one thread.
#pragma once

#include <string>

#include "core/Options.h"
#include "core/ProfileFile.h"
#include "platform/Platform.h"

namespace relaypad::core {

struct AppState {
  explicit AppState(ProfileFile settings) : settings(std::move(settings)) {}

  ProfileFile settings;
  Options options;
  // The clipboard text seen last: only a different text is new to the clipboard watch.
  std::string LastClipText;
  // The task of RelayPad's own frame, which tells its windows from other programs'.
  platform::TaskHandle OwnTaskHandle = 0;
  // The last window seen active that was not RelayPad's frame; it may have closed since.
  platform::WindowHandle LastActiveWindow = 0;
  // Stopped or running; the start command's caption and the title word follow it.
  bool running = false;
};

}  // namespace relaypad::core
