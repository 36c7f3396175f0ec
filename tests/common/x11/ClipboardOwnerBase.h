// What the test programs that own CLIPBOARD share: taking the selection and answering a request.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>

namespace relaypad::test {

// Prints a line the test reads to follow the owner.
inline void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

struct OwnedClipboard {
  Display* display = nullptr;
  Window window = None;
  Atom clipboard = None;
  Atom targets = None;
  Atom utf8 = None;
  Atom incr = None;
};

// Connects, takes CLIPBOARD and says "owner"; display is null when the connection or the selection failed.
inline OwnedClipboard TakeClipboard() {
  OwnedClipboard owned;
  owned.display = XOpenDisplay(nullptr);
  if (owned.display == nullptr) return owned;
  owned.window = XCreateSimpleWindow(owned.display, DefaultRootWindow(owned.display), 0, 0, 1, 1, 0, 0, 0);
  owned.clipboard = XInternAtom(owned.display, "CLIPBOARD", False);
  owned.targets = XInternAtom(owned.display, "TARGETS", False);
  owned.utf8 = XInternAtom(owned.display, "UTF8_STRING", False);
  owned.incr = XInternAtom(owned.display, "INCR", False);
  XSetSelectionOwner(owned.display, owned.clipboard, owned.window, CurrentTime);
  if (XGetSelectionOwner(owned.display, owned.clipboard) != owned.window) {
    XCloseDisplay(owned.display);
    owned.display = nullptr;
    return owned;
  }
  Say("owner");
  return owned;
}

// Tells the requestor its answer stands in `property` (None: refused).
inline void Reply(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace relaypad::test
