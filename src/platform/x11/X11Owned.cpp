/*
 * Release functions for the owner aliases whose Xlib call needs extra arguments or a step before
 * it.
 */
#include "platform/x11/X11Owned.h"

#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {

void FreeXkbDescription(XkbDescPtr description) { XkbFreeKeyboard(description, XkbAllComponentsMask, True); }

void CloseDisplay(Display* display) {
  ForgetErrors(display);
  XCloseDisplay(display);
}

}  // namespace relaypad::platform::x11
