#include "core/IdleLoop.h"

namespace relaypad::core {

void RunIdleLoop(platform::Forms& forms, IdleTasks& tasks) {
  while (forms.PumpEvents(kIdleWaitBound) > 0) {
    // The order matters: a clipboard text may activate RelayPad, and the mouse task of the same pass sees it.
    tasks.PollClipboard();
    tasks.TrackMouseActivation();
    tasks.TopOptionTask();
  }
}

}  // namespace relaypad::core
