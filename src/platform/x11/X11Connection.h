// The x11 backend's one connection to the X server: display, atoms, the event pump's file descriptor, and the
// state kept up to date from events.
//
// Handlers of every kind share it (window system, keystroke sender, clipboard). main() hooks Fd() into the forms
// runtime's wake sources with ProcessPendingEvents() as the callback, so that input and window changes wake an
// idle RelayPad at once.
#pragma once

#include "platform/x11/X11Lib.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11Owned.h"

namespace relaypad::platform::x11 {

class X11Connection {
 public:
  using EventListener = std::function<void(XEvent&)>;

  // While the pointer keeps moving, the mouse task samples it at most this often: a pass for every motion costs
  // a dozen round trips, and a mouse reports hundreds of motions a second.
  static constexpr std::chrono::milliseconds kPointerSampleInterval{20};

  // Opens the display named by $DISPLAY, or `displayName` when not empty; throws PlatformError when it cannot.
  explicit X11Connection(const std::string& displayName = "",
                         std::chrono::milliseconds sampleInterval = kPointerSampleInterval);
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;
  ~X11Connection();

  Display* display() const { return display_.get(); }
  Window root() const { return root_; }
  const Atoms& atoms() const { return atoms_; }

  // Readable while events wait: sent by the server, or already read into Xlib's queue by a request that waited
  // for its reply (the socket no longer shows those; see QueuedEventsNote).
  int Fd() const { return wakeFd_; }
  // Runs the work deferred to it, then handles every waiting event without blocking; whether there was any
  // event. The idle loop's call between its passes.
  bool ProcessPendingEvents();
  // Handles every waiting event without blocking, the deferred work left for the idle loop; whether there was
  // any. Events handled here, or while waiting in WaitForEvent, turn Fd() readable: the idle loop's next pass is
  // owed to them (pointer input, an activation), as if the loop had read them itself.
  bool HandlePendingEvents();
  // Has `work` run by the idle loop's next ProcessPendingEvents() (Fd() turns readable for it): once the command
  // that is running now has ended.
  void Defer(std::function<void()> work);
  // Makes Fd() readable while Xlib's queue holds events.
  void NoteQueuedEvents();
  // Handles events as they come until one satisfies `match` or `timeout` has passed; whether one did.
  bool WaitForEvent(const std::function<bool(const XEvent&)>& match, std::chrono::milliseconds timeout);

  // Every handled event is passed to each listener (the clipboard serves its selection requests this way).
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

  // How many keyboard-map changes (anyone's) the handled events have announced.
  std::uint64_t KeyboardMapChanges() const { return keyboardMapChanges_; }
  // How many changes of the root's children (made, mapped, unmapped, moved, restacked, reparented, destroyed)
  // the handled events have announced.
  std::uint64_t TopLevelChanges() const { return topLevelChanges_; }

  // Whether the right mouse button was pressed anywhere since the previous call.
  bool TakeRightButtonPressed();

  // Whether the mouse task samples the pointer now: not within `sampleInterval` of its previous sample unless an
  // event other than pointer motion has come since. When not, Fd() turns readable once it is due, so that the
  // pointer's final position is always sampled.
  bool PointerSampleDue();

 private:
  // Closes the descriptors; the display closes with its owner, last.
  void Close();
  void SelectRootEvents();
  // XInput raw button events on the root, and raw motion too when `withMotion`.
  void SelectRawPointerEvents(bool withMotion);
  bool HandleQueuedEvents();
  void Handle(XEvent& event);
  // Turns Fd() readable.
  void Announce();
  void AnnounceHandled();

  DisplayOwner display_;
  int queuedFd_ = -1;       // an eventfd: counts notes of queued events
  int sampleTimerFd_ = -1;  // a timerfd: expires when a postponed pointer sample is due
  int wakeFd_ = -1;         // an epoll set of the socket, queuedFd_ and sampleTimerFd_
  Window root_ = None;
  Atoms atoms_;
  int xinputOpcode_ = -1;
  bool rightButtonPressed_ = false;
  bool unannounced_ = false;  // events handled outside the idle loop's own call
  std::chrono::milliseconds sampleInterval_;
  std::chrono::steady_clock::time_point lastSample_{};
  bool eventSinceSample_ = false;  // an event other than pointer motion, or deferred work
  bool sampleTimerArmed_ = false;
  bool motionSelected_ = false;
  std::uint64_t keyboardMapChanges_ = 0;
  std::uint64_t topLevelChanges_ = 0;
  int xkbEventBase_ = -1;
  int nextListenerId_ = 1;
  std::map<int, std::shared_ptr<EventListener>> listeners_;
  std::vector<std::function<void()>> deferred_;
};

// Held by each operation of the backend that talks to the server: when the operation ends, however it ends,
// events its replies brought along are announced through Fd(), so that an idle loop sleeping on it wakes for them.
class QueuedEventsNote {
 public:
  explicit QueuedEventsNote(X11Connection& connection) : connection_(connection) {}
  QueuedEventsNote(const QueuedEventsNote&) = delete;
  QueuedEventsNote& operator=(const QueuedEventsNote&) = delete;
  ~QueuedEventsNote() { connection_.NoteQueuedEvents(); }

 private:
  X11Connection& connection_;
};

}  // namespace relaypad::platform::x11
