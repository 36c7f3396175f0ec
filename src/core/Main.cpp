/*
 * Focuses the edit box only after the frame is shown, then loops.
 */
#include "core/Main.h"

namespace relaypad::core {

void Main(platform::Forms& forms, StartupWindows& windows, IdleTasks& tasks) {
  windows.ShowFrame();
  windows.FocusEditBox();
  RunIdleLoop(forms, tasks);
}

}  // namespace relaypad::core
