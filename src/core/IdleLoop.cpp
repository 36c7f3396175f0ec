#include "core/IdleLoop.h"

namespace relaypad::core {

void RunIdleLoop(platform::Forms& forms, IdleTasks& tasks) {
  while (forms.PumpEvents(kIdleWaitBound) > 0) {
    // A signal or the session ending: the end the frame's close gives, with a delivery under way stopped first
    // (it returned before this pass's pump did).
    if (forms.QuitRequested()) {
      tasks.ExitProgram();
      return;
    }
    // The order matters: a clipboard text may activate RelayPad, and the mouse task of the same pass sees it.
    tasks.PollClipboard();
    tasks.TrackMouseActivation();
    tasks.TopOptionTask();
    tasks.NoteLastKnownSettings();
  }
}

}  // namespace relaypad::core
