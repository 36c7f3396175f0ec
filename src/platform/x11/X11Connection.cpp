#include "platform/x11/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <utility>

#include "platform/x11/X11Errors.h"

namespace relaypad::platform::x11 {

X11Connection::X11Connection(const std::string& displayName, std::chrono::milliseconds sampleInterval)
    : sampleInterval_(sampleInterval) {
  InitXlibThreads();
  InstallErrorHandlers();
  display_.reset(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()));
  if (display_ == nullptr) throw PlatformError("cannot open the X display");
  root_ = DefaultRootWindow(display_.get());
  atoms_ = InternAtoms(display_.get());
  queuedFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  sampleTimerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  wakeFd_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event readable{EPOLLIN, {}};
  if (queuedFd_ < 0 || sampleTimerFd_ < 0 || wakeFd_ < 0 ||
      epoll_ctl(wakeFd_, EPOLL_CTL_ADD, ConnectionNumber(display_.get()), &readable) != 0 ||
      epoll_ctl(wakeFd_, EPOLL_CTL_ADD, queuedFd_, &readable) != 0 ||
      epoll_ctl(wakeFd_, EPOLL_CTL_ADD, sampleTimerFd_, &readable) != 0) {
    Close();
    throw PlatformError("cannot watch the X connection");
  }
  SelectRootEvents();
}

X11Connection::~X11Connection() { Close(); }

void X11Connection::Close() {
  if (wakeFd_ >= 0) close(wakeFd_);
  if (sampleTimerFd_ >= 0) close(sampleTimerFd_);
  if (queuedFd_ >= 0) close(queuedFd_);
}

// Property changes show activation and stacking; structure events carry _NET_WM_PING replies and show windows
// coming and going; raw pointer events show every motion and button anywhere on the screen.
void X11Connection::SelectRootEvents() {
  XSelectInput(display_.get(), root_, PropertyChangeMask | StructureNotifyMask | SubstructureNotifyMask);
  // Xlib takes the keyboard's own change events for itself where XKB is there: they are selected here to be seen.
  int opcode = 0;
  int xkbError = 0;
  int xkbMajor = XkbMajorVersion;
  int xkbMinor = XkbMinorVersion;
  if (XkbQueryExtension(display_.get(), &opcode, &xkbEventBase_, &xkbError, &xkbMajor, &xkbMinor)) {
    constexpr unsigned int kChanges = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display_.get(), XkbUseCoreKbd, kChanges, kChanges);
  } else {
    xkbEventBase_ = -1;
  }

  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display_.get(), "XInputExtension", &xinputOpcode_, &event, &error) ||
      XIQueryVersion(display_.get(), &major, &minor) != Success) {
    xinputOpcode_ = -1;
    return;
  }
  SelectRawPointerEvents(true);
  // In effect once the connection is made: what the user does next wakes RelayPad.
  XSync(display_.get(), False);
}

void X11Connection::SelectRawPointerEvents(bool withMotion) {
  motionSelected_ = withMotion;
  if (xinputOpcode_ < 0) return;
  std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
  if (withMotion) XISetMask(bits.data(), XI_RawMotion);
  XISetMask(bits.data(), XI_RawButtonPress);
  XISetMask(bits.data(), XI_RawButtonRelease);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
  XISelectEvents(display_.get(), root_, &mask, 1);
}

bool X11Connection::ProcessPendingEvents() {
  std::uint64_t notes = 0;
  [[maybe_unused]] const ssize_t drained = read(queuedFd_, &notes, sizeof notes);  // EAGAIN when none: fine
  std::uint64_t expirations = 0;
  [[maybe_unused]] const ssize_t expired = read(sampleTimerFd_, &expirations, sizeof expirations);  // likewise
  if (!deferred_.empty()) eventSinceSample_ = true;
  for (auto& work : std::exchange(deferred_, {})) work();
  const bool any = HandleQueuedEvents();
  // The pass that follows this call samples the pointer afresh.
  unannounced_ = false;
  return any;
}

bool X11Connection::HandlePendingEvents() {
  const bool any = HandleQueuedEvents();
  AnnounceHandled();
  return any;
}

bool X11Connection::HandleQueuedEvents() {
  bool any = false;
  while (XPending(display_.get()) > 0) {
    XEvent event;
    XNextEvent(display_.get(), &event);
    Handle(event);
    any = true;
  }
  return any;
}

void X11Connection::Defer(std::function<void()> work) {
  deferred_.push_back(std::move(work));
  Announce();
}

void X11Connection::Announce() {
  const std::uint64_t note = 1;
  [[maybe_unused]] const ssize_t written = write(queuedFd_, &note, sizeof note);  // cannot fail short of overflow
}

void X11Connection::AnnounceHandled() {
  if (std::exchange(unannounced_, false)) Announce();
}

bool X11Connection::WaitForEvent(const std::function<bool(const XEvent&)>& match,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(display_.get()) > 0) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      Handle(event);
      if (match(event)) {
        AnnounceHandled();
        return true;
      }
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      AnnounceHandled();
      return false;
    }
    pollfd readable{ConnectionNumber(display_.get()), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(left));
  }
}

void X11Connection::NoteQueuedEvents() {
  if (XEventsQueued(display_.get(), QueuedAlready) != 0) Announce();
}

int X11Connection::AddEventListener(EventListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace(id, std::make_shared<EventListener>(std::move(listener)));
  return id;
}

void X11Connection::RemoveEventListener(int id) { listeners_.erase(id); }

bool X11Connection::TakeRightButtonPressed() {
  // Not the deferred work: it waits for the idle loop, outside the task that asks.
  HandlePendingEvents();
  return std::exchange(rightButtonPressed_, false);
}

bool X11Connection::PointerSampleDue() {
  // Events still unread need not be read here: one that makes a sample due wakes a pass of its own.
  const auto now = std::chrono::steady_clock::now();
  if (!eventSinceSample_ && now - lastSample_ < sampleInterval_) {
    if (!sampleTimerArmed_) {
      const auto due = std::chrono::duration_cast<std::chrono::nanoseconds>(
          (lastSample_ + sampleInterval_).time_since_epoch());  // steady_clock counts CLOCK_MONOTONIC
      itimerspec at{};
      at.it_value.tv_sec = static_cast<time_t>(due.count() / 1'000'000'000);
      at.it_value.tv_nsec = static_cast<long>(due.count() % 1'000'000'000);
      sampleTimerArmed_ = timerfd_settime(sampleTimerFd_, TFD_TIMER_ABSTIME, &at, nullptr) == 0;
    }
    // Without a timer the pass is not put off: the final position must not wait for the next event.
    if (sampleTimerArmed_) {
      // Until the sample the timer owes, further motions tell nothing: they need not wake RelayPad.
      if (motionSelected_) {
        SelectRawPointerEvents(false);
        XFlush(display_.get());
      }
      return false;
    }
  }
  if (std::exchange(sampleTimerArmed_, false)) {
    const itimerspec off{};
    timerfd_settime(sampleTimerFd_, 0, &off, nullptr);
  }
  // Before the sample's own requests: a motion after them wakes RelayPad again, one before them is in them.
  if (!motionSelected_) {
    SelectRawPointerEvents(true);
    XFlush(display_.get());
  }
  lastSample_ = now;
  eventSinceSample_ = false;
  return true;
}

void X11Connection::Handle(XEvent& event) {
  const bool motion = event.type == GenericEvent && event.xcookie.extension == xinputOpcode_ &&
                      event.xcookie.evtype == XI_RawMotion;
  if (!motion) eventSinceSample_ = true;
  unannounced_ = true;
  // Structure events on the root: its own, and its children's through SubstructureNotify.
  if (event.type >= CreateNotify && event.type <= CirculateRequest && event.xany.window == root_) {
    ++topLevelChanges_;
  }
  if (event.type == xkbEventBase_) {
    ++keyboardMapChanges_;
  } else if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    ++keyboardMapChanges_;
  } else if (event.type == GenericEvent && event.xcookie.extension == xinputOpcode_ &&
             XGetEventData(display_.get(), &event.xcookie)) {
    if (event.xcookie.evtype == XI_RawButtonPress &&
        static_cast<const XIRawEvent*>(event.xcookie.data)->detail == Button3) {
      rightButtonPressed_ = true;
    }
    XFreeEventData(display_.get(), &event.xcookie);
  }
  // A listener may remove itself (or another) while it runs: hold each one while calling it.
  for (auto next = listeners_.begin(); next != listeners_.end();) {
    const int id = next->first;
    const std::shared_ptr<EventListener> listener = next->second;
    (*listener)(event);
    next = listeners_.upper_bound(id);
  }
}

}  // namespace relaypad::platform::x11
