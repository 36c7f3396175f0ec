// The x11 backend's one connection to the X server: display, atoms, the event pump's file descriptor, and the
// state kept up to date from events.
//
// Handlers of every kind share it (window system, keystroke sender, clipboard). main() hooks Fd() into the forms
// runtime's wake sources with ProcessPendingEvents() as the callback, so that input and window changes wake an
// idle RelayPad at once.
#pragma once

#include "platform/x11/X11Lib.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/x11/X11Atoms.h"

namespace relaypad::platform::x11 {

class X11Connection {
 public:
  using EventListener = std::function<void(XEvent&)>;

  // Opens the display named by $DISPLAY, or `displayName` when not empty; throws PlatformError when it cannot.
  explicit X11Connection(const std::string& displayName = "");
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;
  ~X11Connection();

  Display* display() const { return display_; }
  Window root() const { return root_; }
  const Atoms& atoms() const { return atoms_; }

  // Readable whenever the server has sent something.
  int Fd() const;
  // Handles every event received so far without blocking; whether there was any. A request that waits for its
  // reply moves events into Xlib's queue, where Fd() no longer shows them: call this before sleeping on Fd() too.
  bool ProcessPendingEvents();
  // Handles events as they come until one satisfies `match` or `timeout` has passed; whether one did.
  bool WaitForEvent(const std::function<bool(const XEvent&)>& match, std::chrono::milliseconds timeout);

  // Every handled event is passed to each listener (the clipboard serves its selection requests this way).
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

  // Whether the right mouse button was pressed anywhere since the previous call.
  bool TakeRightButtonPressed();

 private:
  void SelectRootEvents();
  void Handle(XEvent& event);

  Display* display_ = nullptr;
  Window root_ = None;
  Atoms atoms_;
  int xinputOpcode_ = -1;
  bool rightButtonPressed_ = false;
  int nextListenerId_ = 1;
  std::map<int, std::shared_ptr<EventListener>> listeners_;
};

}  // namespace relaypad::platform::x11
