// The clipboard's own X connection and the thread that serves it.
//
// Selections RelayPad owns must be served at any moment, also while the main thread waits (for instance inside
// a toolkit's own synchronous paste from RelayPad's own widgets), so one thread owns this connection and runs
// every X call on it. Other threads hand it tasks through Call().
#pragma once

#include "platform/x11/X11Lib.h"
#include "platform/x11/X11Owned.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace relaypad::platform::x11 {

class X11SelectionLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // What the loop's owner does with the connection, all on the loop's thread.
  struct Handlers {
    std::function<void(const XEvent&)> event;  // every event no wait is looking for
    std::function<void()> idle;  // after events, tasks and timers; only outside a wait, so it may wait
    std::function<void(Clock::time_point now)> timer;  // at every wake-up: whatever is due
    std::function<Clock::time_point()> nextTimer;      // when the timer wants to run next
    // One of the above threw outside a Call() (a bad_alloc, say); the loop goes on. Must not throw.
    std::function<void(std::string_view what)> failed;
  };

  // Opens the connection ("" for $DISPLAY) and a window of its own. Throws PlatformError.
  explicit X11SelectionLoop(std::string_view displayName);
  ~X11SelectionLoop();
  X11SelectionLoop(const X11SelectionLoop&) = delete;
  X11SelectionLoop& operator=(const X11SelectionLoop&) = delete;

  // Before Start() the connection belongs to the constructing thread, afterwards to the loop's thread only.
  Display* display() const { return display_.get(); }
  Window window() const { return window_; }

  void Start(Handlers handlers);
  // Ends the thread after the task it is running; idempotent.
  void Stop();

  // From another thread: runs the task on the loop's thread and returns its result or throws its exception.
  template <typename Task>
  auto Call(Task task) -> decltype(task()) {
    auto packaged = std::make_shared<std::packaged_task<decltype(task())()>>(std::move(task));
    auto result = packaged->get_future();
    Post([packaged] { (*packaged)(); });
    return result.get();
  }

  // Held by another thread while it waits for the loop's work other than in a Call(): CallerWaiting() holds
  // meanwhile, and the loop wakes as the wait begins and ends, to give up on that thread and to ask it again.
  class CallerWait {
   public:
    explicit CallerWait(X11SelectionLoop& loop);
    ~CallerWait();
    CallerWait(const CallerWait&) = delete;
    CallerWait& operator=(const CallerWait&) = delete;

   private:
    X11SelectionLoop& loop_;
  };

  // Loop thread: whether a Call() or a CallerWait is waiting for the loop. Its thread is blocked until it
  // returns, so that thread cannot answer the loop meanwhile (a toolkit serving its own selections on the main
  // thread).
  bool CallerWaiting();
  // Loop thread: waits for an event that `wanted` accepts, handing every other event to the handlers meanwhile;
  // nullopt once the deadline has passed, `giveUp` holds, or the loop is stopping.
  std::optional<XEvent> WaitForEvent(const std::function<bool(const XEvent&)>& wanted, Clock::time_point deadline,
                                     const std::function<bool()>& giveUp = {});
  // Loop thread: the event goes to the handlers as if no wait had looked at it.
  void Dispatch(const XEvent& event);
  // Loop thread: the X server's current time, for taking a selection as the protocol asks.
  Time ServerTime();

 private:
  void Post(std::function<void()> task);
  void Wake();
  void Run();
  bool RunTasks();
  bool Stopping();
  void DispatchQueued(const std::function<bool(const XEvent&)>* wanted, std::optional<XEvent>& found);
  // Until an event comes, Wake() is called or `until` has come; at once while events wait to be handled.
  void Sleep(Clock::time_point until);

  DisplayOwner display_;
  Window window_ = None;
  Atom timeProbe_ = None;
  int wakeFd_ = -1;
  Handlers handlers_;

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::size_t runningTasks_ = 0;
  std::size_t waitingCallers_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace relaypad::platform::x11
