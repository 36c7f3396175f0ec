// Start-up: show the frame, focus the edit box, run the idle loop until no window is open.
#pragma once

#include "core/IdleLoop.h"
#include "platform/Platform.h"

namespace relaypad::core {

// What start-up needs of the windows.
class StartupWindows {
 public:
  virtual ~StartupWindows() = default;
  // Shows the frame: its load step, then its first resize, which creates and loads the main window.
  virtual void ShowFrame() = 0;
  // Gives the edit box the keyboard focus.
  virtual void FocusEditBox() = 0;
};

// Returns when the last window has closed; the process then ends.
void Main(platform::Forms& forms, StartupWindows& windows, IdleTasks& tasks);

}  // namespace relaypad::core
