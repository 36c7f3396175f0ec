#include "engine/MouseActivation.h"

#include "engine/TargetWindow.h"
#include "engine/TextTransfer.h"

namespace relaypad::engine {

void MouseActivation::TrackMouseActivation() {
  platform::WindowSystem& windows = engine_.platform.windows;
  core::AppState& state = engine_.state;
  const core::Options& options = state.options;

  // A pass put off is made up for shortly, with the cursor where it is by then.
  if (!windows.PointerSampleDue()) return;

  const platform::WindowHandle frame = engine_.window.FrameHandle();
  // Where the window system lists the frame a moment after it is shown (Wayland), RelayPad's windows cannot be
  // told from others' until then: its active frame would be taken for another program's window. Its task is
  // known only then too.
  if (frame == 0) return;
  if (state.OwnTaskHandle == 0) state.OwnTaskHandle = windows.GetWindowTask(frame);
  const platform::WindowHandle active = windows.GetActiveWindow();
  const platform::Point cursor = windows.GetCursorPos();
  const platform::WindowHandle under = windows.WindowFromPoint(cursor);
  const platform::TaskHandle task = under == windows.GetDesktopHwnd() ? 0 : windows.GetWindowTask(under);
  // Read on every pass, so a press over another program is not taken for one over RelayPad later.
  const bool rightButton = windows.GetAsyncKeyState(platform::kVkRightButton) != 0;
  // An unknown task (0, the desktop's) never counts as RelayPad's own.
  auto isOwn = [&state](platform::TaskHandle t) { return t != 0 && t == state.OwnTaskHandle; };
  const bool overRelayPad = isOwn(task);

  bool handedBack = false;
  if (!overRelayPad) {
    // Only while RelayPad is active: after the user switched between two other programs, handing the
    // activation back would make them take it from each other on every pass.
    if (active == frame && state.LastActiveWindow != active) {
      const bool leftRelayPad = options.AutoActive && isOwn(LastCursorTask);
      // FrameActiveNoted: the previous pass saw RelayPad active too, so the cursor moved while it was active; a
      // move made before (a busy RelayPad may run no pass in between) is not the user leaving it.
      const bool movedAway =
          state.running && options.AutoDeactive && FrameActiveNoted && !(cursor == LastCursorPos);
      if (leftRelayPad || movedAway) {
        ActivateWindow(engine_, state.LastActiveWindow);
        handedBack = true;
      }
    }
  } else {
    if (options.AutoActive && active != frame) FocusEditBox(engine_);
    // Read again: the press may have followed a move onto another field since the first reading.
    if (rightButton) engine_.window.ShowFieldPopup(windows.GetCursorPos());
  }

  LastCursorPos = cursor;
  LastCursorTask = task;

  if (handedBack) {
    // RelayPad is no longer active: a move first seen after a copy activated it again (a busy RelayPad may run
    // one pass for both) was not made while it was.
    FrameActiveNoted = false;
  } else if (active != frame) {
    state.LastActiveWindow = active;
    FrameActiveNoted = false;
  } else if (!FrameActiveNoted) {
    TakeLastWindowAsTarget(engine_);
    FrameActiveNoted = true;
  }
}

}  // namespace relaypad::engine
