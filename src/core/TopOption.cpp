/*
 * Remembers the setting together with its frame, so a new handle gets it again; handle 0 is
 * skipped unrecorded.
 */
#include "core/TopOption.h"

namespace relaypad::core {

void TopOption::Apply(platform::WindowSystem& windows, platform::WindowHandle frame, bool top) {
  if (frame == 0 || (applied_ == top && appliedTo_ == frame)) return;
  windows.SetKeepAbove(frame, top);
  applied_ = top;
  appliedTo_ = frame;
}

}  // namespace relaypad::core
