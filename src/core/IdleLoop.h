// The one loop of the program: deliver every pending event, then run the idle tasks, pass after pass.
#pragma once

#include <chrono>

#include "platform/Platform.h"

namespace relaypad::core {

// What the loop asks of the program.
class IdleTasks {
 public:
  virtual ~IdleTasks() = default;
  virtual void PollClipboard() = 0;
  virtual void TrackMouseActivation() = 0;
  virtual void TopOptionTask() = 0;
  // After the tasks: keeps what the shutdown would write, for an end without one.
  virtual void NoteLastKnownSettings() = 0;
  // Closes the frame as the exit command does, which writes the settings.
  virtual void ExitProgram() = 0;
};

// How long a pass may wait for an event before it runs the idle tasks anyway. Clipboard, pointer and window
// changes wake the pump at once; the bound only keeps a change the window system does not announce from
// going unnoticed for long.
inline constexpr std::chrono::milliseconds kIdleWaitBound{200};

// Runs passes until the event pump reports that no form is open, or until the run is asked from outside to
// end, which closes the frame first.
void RunIdleLoop(platform::Forms& forms, IdleTasks& tasks);

}  // namespace relaypad::core
