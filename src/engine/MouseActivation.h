// Switching the active window as the cursor crosses between RelayPad and another program; tracking the last
// active window; the right-button trigger of the fields' popup menus.
#pragma once

#include "engine/Engine.h"

namespace relaypad::engine {

class MouseActivation {
 public:
  explicit MouseActivation(Engine& engine) : engine_(engine) {}

  // The second idle task.
  void TrackMouseActivation();

 private:
  Engine& engine_;
  platform::Point LastCursorPos;
  platform::TaskHandle LastCursorTask = 0;
  // On once the frame has been seen active and the target taken for that activation.
  bool FrameActiveNoted = false;
};

}  // namespace relaypad::engine
