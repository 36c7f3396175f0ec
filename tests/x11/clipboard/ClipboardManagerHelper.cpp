// A clipboard manager for the tests: it owns CLIPBOARD_MANAGER and says "manager".
//
//   relaypad_clipboard_manager saves    on SAVE_TARGETS fetches each listed target of CLIPBOARD (no INCR), takes
//                                       CLIPBOARD, answers, says "saved" and serves what it fetched
//   relaypad_clipboard_manager silent   never answers
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

#include "x11/ClipboardOwnerBase.h"

namespace {

using relaypad::test::Reply;
using relaypad::test::Say;

// The target's data as the owner answered it; empty when it refused.
std::string Fetch(Display* display, Window window, Atom selection, Atom target) {
  // The owner puts its answer into this property of our window, and the same name serves for one
  // target after another.
  const Atom property = XInternAtom(display, "RELAYPAD_TEST_MANAGER", False);
  XConvertSelection(display, selection, target, property, window, CurrentTime);
  XEvent event;
  // Waits for the owner's answer and drops events of other kinds that come before it.
  do XNextEvent(display, &event);
  while (event.type != SelectionNotify);
  if (event.xselection.property == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4 MiB are read. True deletes the property once it has
  // been read to its end, which clears it for the next target.
  XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                     &data);
  // Only data in 8-bit units is kept; other formats give an empty string.
  std::string bytes(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
  XFree(data);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  XSetSelectionOwner(display, manager, window, CurrentTime);
  // Taking a selection brings no reply, so the server is asked who owns it now. "manager" is said
  // only after that, when a test can count on the ownership.
  if (XGetSelectionOwner(display, manager) != window) return 1;
  Say("manager");

  std::map<Atom, std::string> saved;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    // In silent mode a request is read and dropped, so the program that asked gets no
    // SelectionNotify at all.
    if (event.type != SelectionRequest || mode == "silent") continue;
    const XSelectionRequestEvent request = event.xselectionrequest;
    if (request.selection == manager && request.target == saveTargets) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      // The requestor lists the targets to save in its own property, which is left in place
      // (False) for it.
      XGetWindowProperty(display, request.requestor, request.property, 0, 1024, False, XA_ATOM, &type, &format,
                         &count, &after, &data);
      // Xlib hands out format 32 items as longs, the size of an Atom, so the data can be read as
      // Atoms.
      const std::vector<Atom> listed(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
      XFree(data);
      // All data is fetched before CLIPBOARD is taken: afterwards the requests would come to this
      // program instead of the owner that has the data.
      for (const Atom target : listed) saved[target] = Fetch(display, window, clipboard, target);
      XSetSelectionOwner(display, clipboard, window, CurrentTime);
      Reply(display, request, request.property);
      Say("saved");
    } else if (request.selection == clipboard && request.target == targets) {
      // TARGETS is offered along with what was saved, since this program answers it too.
      std::vector<Atom> offered{targets};
      for (const auto& [target, bytes] : saved) offered.push_back(target);
      XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
      Reply(display, request, request.property);
    } else if (request.selection == clipboard && saved.count(request.target) > 0) {
      const std::string& bytes = saved[request.target];
      // The bytes are served with the target itself as their type; the type the first owner gave
      // is not kept.
      XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      Reply(display, request, request.property);
    } else {
      // A property of None tells the requestor that its request is refused, so it need not wait
      // for a timeout.
      Reply(display, request, None);
    }
  }
}
