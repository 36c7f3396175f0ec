#include "platform/x11/X11KeyboardFocus.h"

#include <utility>

#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {
namespace {

// The window that keyboard events go to now, the pointer's where the focus follows it; None when none does.
Window KeyboardWindow(X11Connection& connection) {
  Display* display = connection.display();
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus != PointerRoot) return focus == connection.root() ? None : focus;
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  unsigned int buttons = 0;
  XQueryPointer(display, connection.root(), &root, &child, &x, &y, &x, &y, &buttons);
  return child;
}

// The parent of the window; None when it has vanished.
Window ParentOf(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
  if (children != nullptr) XFree(children);
  return parent;
}

// Another client holding the keyboard grabbed gets every key, whatever the focus. Asking for the grab and letting
// it go at once is the one way the protocol tells.
bool KeyboardGrabbedByOther(X11Connection& connection) {
  Display* display = connection.display();
  const int status = XGrabKeyboard(display, connection.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  return status == AlreadyGrabbed || status == GrabFrozen;
}

}  // namespace

KeyboardCheck::KeyboardCheck(X11Connection& connection, Window receiver)
    : connection_(connection), receiver_(receiver) {}

bool KeyboardCheck::KeysReachReceiver() {
  const Window target = KeyboardWindow(connection_);
  if (target == None) return false;
  if (target != lastInside_) {
    if (!Inside(target)) return false;
    lastInside_ = target;
  }
  return !KeyboardGrabbedByOther(connection_);
}

// Walking up from the window mostly meets the receiver within a step (the focus is on it or on a window of its
// own); only otherwise are the top-level windows compared, the frame around the receiver being its.
bool KeyboardCheck::Inside(Window window) {
  Window top = None;
  for (Window current = window; current != connection_.root();
       current = ParentOf(connection_.display(), current)) {
    if (current == None) return false;
    if (current == receiver_) return true;
    top = current;
  }
  if (receiverTop_ == None) receiverTop_ = TopLevelAncestor(connection_, receiver_);
  return top != None && top == receiverTop_;
}

ActivationWatch::ActivationWatch(X11Connection& connection) : connection_(connection) {
  const Window root = connection_.root();
  const Atom active = connection_.atoms().netActiveWindow;
  const Atom manager = connection_.atoms().netSupportingWmCheck;
  listener_ = connection_.AddEventListener([this, root, active, manager](XEvent& event) {
    switch (event.type) {
      case PropertyNotify:
        changed_ |=
            event.xproperty.window == root && (event.xproperty.atom == active || event.xproperty.atom == manager);
        break;
      case MapNotify:
      case UnmapNotify:
      case DestroyNotify:
      case ReparentNotify:
        changed_ |= event.xany.window == root;
        break;
      default:
        break;
    }
  });
}

ActivationWatch::~ActivationWatch() { connection_.RemoveEventListener(listener_); }

bool ActivationWatch::TakeChange() {
  connection_.HandlePendingEvents();
  return std::exchange(changed_, false);
}

FocusFallbackGuard::FocusFallbackGuard(Display* display) : display_(display) {
  // The window may close before the fall-back is set back: that error is only recorded.
  InstallErrorHandlers();
  XGetInputFocus(display_, &focus_, &revertTo_);
  if (focus_ == None || focus_ == PointerRoot || revertTo_ == RevertToNone) {
    focus_ = None;
    return;
  }
  // The same focus window: no focus change that a program would see, only where the focus falls.
  XSetInputFocus(display_, focus_, RevertToNone, CurrentTime);
}

FocusFallbackGuard::~FocusFallbackGuard() {
  if (focus_ == None) return;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Only where nobody moved the focus meanwhile: a later focus carries its own fall-back.
  if (focus == focus_ && revert == RevertToNone) {
    XSetInputFocus(display_, focus_, revertTo_, CurrentTime);
    XFlush(display_);
  }
}

}  // namespace relaypad::platform::x11
