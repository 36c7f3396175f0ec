/*
 * Runs one X connection on a single thread that takes turns between queued tasks, X events and
 * timers, and sleeps in poll() on the connection and an eventfd. Other threads change the task
 * queue, the counters and the stop flag under mutex_, then write to the eventfd to end the sleep.
 * A task or a handler may call WaitForEvent(), which nests its own dispatch-and-sleep loop inside
 * the running one; queued tasks wait until it returns.
 */
#include "platform/x11/X11SelectionLoop.h"

#include "platform/Platform.h"
#include "platform/x11/X11Errors.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>

namespace relaypad::platform::x11 {

namespace {

constexpr auto kServerTimeWait = std::chrono::seconds(1);

}  // namespace

X11SelectionLoop::X11SelectionLoop(std::string_view displayName) {
  InitXlibThreads();
  InstallErrorHandlers();
  const std::string name(displayName);
  display_.reset(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
  if (display_ == nullptr) throw PlatformError("clipboard: cannot open the X display");
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw PlatformError("clipboard: cannot create a wake-up descriptor");
  window_ = XCreateSimpleWindow(display_.get(), DefaultRootWindow(display_.get()), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display_.get(), window_, PropertyChangeMask);
  timeProbe_ = XInternAtom(display_.get(), "RELAYPAD_TIME", False);
}

X11SelectionLoop::~X11SelectionLoop() {
  // The thread must be joined first, as it uses the window, the connection and the descriptor
  // released below.
  Stop();
  XDestroyWindow(display_.get(), window_);
  close(wakeFd_);
}

void X11SelectionLoop::Start(Handlers handlers) {
  // Stored before the thread exists, so Run() can read handlers_ without a lock.
  handlers_ = std::move(handlers);
  thread_ = std::thread([this] { Run(); });
}

void X11SelectionLoop::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
}

void X11SelectionLoop::Wake() {
  const std::uint64_t one = 1;
  // A failed write means the counter is far from zero already: the loop wakes either way.
  [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

void X11SelectionLoop::Post(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  Wake();
}

void X11SelectionLoop::Run() {
  std::optional<XEvent> unused;
  while (RunTasks()) {
    // Thrown here, it would end the process: no caller is there to take it.
    try {
      DispatchQueued(nullptr, unused);
      handlers_.timer(Clock::now());
      handlers_.idle();
    } catch (const std::exception& error) {
      handlers_.failed(error.what());
    } catch (...) {
      handlers_.failed("unknown failure");
    }
    {
      // A WaitForEvent() nested in a handler may have slept and drained the wake-up that announced
      // a task or the stop, so the state itself is checked before sleeping.
      const std::lock_guard lock(mutex_);
      if (!tasks_.empty() || stopping_) continue;
    }
    Sleep(handlers_.nextTimer());
  }
}

bool X11SelectionLoop::RunTasks() {
  std::deque<std::function<void()>> tasks;
  {
    const std::lock_guard lock(mutex_);
    // Swapped out so that the tasks run without the lock; one posted meanwhile goes into the next
    // batch.
    tasks.swap(tasks_);
    // Tasks taken off the queue still have blocked callers, so CallerWaiting() counts them until
    // they return: in a batch of three, the count is 2 while the second runs.
    runningTasks_ = tasks.size();
  }
  for (auto& task : tasks) {
    task();
    const std::lock_guard lock(mutex_);
    --runningTasks_;
  }
  return !Stopping();
}

X11SelectionLoop::CallerWait::CallerWait(X11SelectionLoop& loop) : loop_(loop) {
  {
    const std::lock_guard lock(loop_.mutex_);
    ++loop_.waitingCallers_;
  }
  // Ends the sleep of a WaitForEvent() already under way, so that it evaluates giveUp again with
  // the new count.
  loop_.Wake();
}

X11SelectionLoop::CallerWait::~CallerWait() {
  {
    const std::lock_guard lock(loop_.mutex_);
    --loop_.waitingCallers_;
  }
  loop_.Wake();
}

bool X11SelectionLoop::CallerWaiting() {
  const std::lock_guard lock(mutex_);
  return !tasks_.empty() || runningTasks_ > 0 || waitingCallers_ > 0;
}

bool X11SelectionLoop::Stopping() {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void X11SelectionLoop::DispatchQueued(const std::function<bool(const XEvent&)>* wanted,
                                      std::optional<XEvent>& found) {
  while (XPending(display_.get()) > 0) {
    XEvent event;
    XNextEvent(display_.get(), &event);
    if (wanted != nullptr && (*wanted)(event)) {
      found = event;
      return;
    }
    Dispatch(event);
  }
}

void X11SelectionLoop::Dispatch(const XEvent& event) { handlers_.event(event); }

std::optional<XEvent> X11SelectionLoop::WaitForEvent(const std::function<bool(const XEvent&)>& wanted,
                                                     Clock::time_point deadline,
                                                     const std::function<bool()>& giveUp) {
  for (;;) {
    std::optional<XEvent> found;
    // The queue is looked at before the deadline, so a matching event that has already arrived is
    // returned even when the deadline has passed.
    DispatchQueued(&wanted, found);
    if (found) return found;
    const auto now = Clock::now();
    handlers_.timer(now);
    if (now >= deadline || Stopping() || (giveUp && giveUp())) return std::nullopt;
    Sleep(std::min(deadline, handlers_.nextTimer()));
  }
}

void X11SelectionLoop::Sleep(Clock::time_point until) {
  // Flushing can read events into Xlib's queue, where poll() would not see them; nothing reads the connection
  // between this look and poll().
  if (XPending(display_.get()) > 0) return;
  int timeout = -1;
  if (until != Clock::time_point::max()) {
    // Rounded up, since 0.4 ms cut to 0 would make poll() return at once and the loop spin until
    // the time came; a time already past is clamped to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    timeout = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
  }
  pollfd fds[] = {{ConnectionNumber(display_.get()), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN) != 0) {
    std::uint64_t count = 0;
    // One read resets the counter, so several wake-ups before it count as one.
    [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
  }
}

Time X11SelectionLoop::ServerTime() {
  static const unsigned char kNothing = 0;
  // Appending zero bytes leaves the property's content unchanged, yet the server still reports it
  // with a PropertyNotify that carries its time.
  XChangeProperty(display_.get(), window_, timeProbe_, XA_INTEGER, 8, PropModeAppend, &kNothing, 0);
  const auto event = WaitForEvent(
      [this](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == timeProbe_;
      },
      Clock::now() + kServerTimeWait);
  return event ? event->xproperty.time : CurrentTime;
}

}  // namespace relaypad::platform::x11
