#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/Cp932.h"
#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11KeyboardFocus.h"
#include "platform/x11/X11ProfileDirectory.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11WindowTitle.h"

namespace relaypad::platform::x11 {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxTitleBytes = 255;
// How long a window manager gets to carry out an activation request.
constexpr auto kActivationTimeout = 500ms;
// Part of it after which a still minimized window is mapped the ICCCM way, for managers that do not restore it.
constexpr auto kRestoreFallbackAfter = 200ms;
// The EWMH source indication of a pager: the request stands for the user's own choice.
constexpr long kSourcePager = 2;

// X resource ids have 29 bits, and the protocol carries 32: a larger handle would name some other window.
Window ToWindow(WindowHandle handle) { return handle <= 0x1FFFFFFFu ? static_cast<Window>(handle) : None; }

bool Exists(Display* display, Window window) {
  XWindowAttributes attributes;
  return window != None && XGetWindowAttributes(display, window, &attributes);
}

void SendToRoot(const X11Connection& connection, Window window, Atom type, std::array<long, 5> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(connection.display(), connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(connection.display());
}

}  // namespace

X11WindowSystem::X11WindowSystem(X11Connection& connection, ScreensSource screens)
    : connection_(connection),
      screens_(std::move(screens)),
      activation_(std::make_unique<ActivationWatch>(connection)) {
  EnsureUtf8Ctype();
}

X11WindowSystem::~X11WindowSystem() = default;

std::uint64_t X11WindowSystem::TopLevelChangesSoFar() {
  connection_.HandlePendingEvents();
  return connection_.TopLevelChanges();
}

namespace {

// The top-level window that holds the input focus; None when no window does.
Window FocusedTopLevel(const X11Connection& connection) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(connection.display(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == connection.root()) return None;
  return TopLevelAncestor(connection, focus);
}

}  // namespace

WindowHandle X11WindowSystem::GetActiveWindow() {
  QueuedEventsNote note(connection_);
  if (!activation_->TakeChange() && knownActive_) return *knownActive_;
  const ActiveReading reading = ReadActiveWindow();
  // A window not yet found (a client the manager names before it has marked it managed) is looked for again.
  knownActive_.reset();
  if (reading.announced && reading.window != 0) knownActive_ = reading.window;
  return reading.window;
}

X11WindowSystem::ActiveReading X11WindowSystem::ReadActiveWindow() {
  if (EwmhWindowManagerRunning(connection_)) {
    auto active =
        ReadLongs(connection_.display(), connection_.root(), connection_.atoms().netActiveWindow, XA_WINDOW);
    if (active && !active->empty() && (*active)[0] != None) {
      return {ClientAtOrBelow(connection_, (*active)[0]), true};
    }
    // A manager may name no window for a moment while the focus passes from one to another (openbox, when it
    // sees the one's focus go before the other's arrives): the window the focus has reached is the active one.
    const Window focused = FocusedTopLevel(connection_);
    return {focused != None ? ClientAtOrBelow(connection_, focused) : 0, false};
  }
  const Window focused = FocusedTopLevel(connection_);
  if (focused == None) return {};
  const Window client = ClientAtOrBelow(connection_, focused);
  return {client != None ? client : focused, false};
}

Point X11WindowSystem::GetCursorPos() {
  QueuedEventsNote note(connection_);
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(connection_.display(), connection_.root(), &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    pointer_.reset();
    return {};
  }
  const Point at = screens_ ? DeviceToForms(screens_(), {rootX, rootY}) : Point{rootX, rootY};
  // Events the reply brought along are left to whoever handles them next: any top-level change among them
  // counts as one after this reading.
  pointer_ = PointerReading{at, child, connection_.TopLevelChanges()};
  return at;
}

WindowHandle X11WindowSystem::WindowFromPoint(Point screen) {
  QueuedEventsNote note(connection_);
  const std::uint64_t changes = TopLevelChangesSoFar();
  Window child = None;
  // The cursor reading found the window under its point already, and the top-level windows are as they were.
  if (pointer_ && pointer_->at == screen && pointer_->topLevelChanges == changes) {
    child = ToWindow(pointer_->topLevel);
  } else {
    const Point device = screens_ ? FormsToDevice(screens_(), screen) : screen;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(connection_.display(), connection_.root(), connection_.root(), device.x, device.y,
                               &x, &y, &child)) {
      return connection_.root();
    }
  }
  if (child == None) return connection_.root();
  // Known from an earlier call while it is still a client inside that top-level window.
  if (const auto known = clientInTopLevel_.find(child); known != clientInTopLevel_.end()) {
    const Window client = ToWindow(known->second.found);
    if (known->second.topLevelChanges == changes) return client;
    if (WmStateOf(connection_, client) && TopLevelAncestor(connection_, client) == child) {
      known->second.topLevelChanges = changes;
      return client;
    }
    clientInTopLevel_.erase(known);
  }
  // A window without a client inside is unmanaged (a menu, a tooltip) and a top-level of its own.
  const Window client = ClientAtOrBelow(connection_, child);
  if (client == None) return child;
  constexpr std::size_t kKnownTopLevels = 256;  // closed windows' entries are not kept without end
  if (clientInTopLevel_.size() >= kKnownTopLevels) clientInTopLevel_.clear();
  clientInTopLevel_[child] = {child, client, changes};
  return client;
}

WindowHandle X11WindowSystem::GetDesktopHwnd() { return connection_.root(); }

TaskHandle X11WindowSystem::GetWindowTask(WindowHandle window) {
  QueuedEventsNote note(connection_);
  // A window keeps its process; its handle is taken by another only after it is gone, which its top-level's
  // closing announces.
  const std::uint64_t changes = TopLevelChangesSoFar();
  if (taskOfWindow_.of == window && taskOfWindow_.topLevelChanges == changes && window != 0) {
    return taskOfWindow_.found;
  }
  const TaskHandle task = TaskOfWindow(connection_, ToWindow(window));
  taskOfWindow_ = task != 0 ? Known{window, task, changes} : Known{};
  return task;
}

std::vector<WindowHandle> X11WindowSystem::TopLevelWindows() {
  QueuedEventsNote note(connection_);
  const std::vector<Window> windows = StackedTopLevels(connection_);
  return {windows.begin(), windows.end()};
}

bool X11WindowSystem::IsWindowVisible(WindowHandle handle) {
  QueuedEventsNote note(connection_);
  const Window window = ToWindow(handle);
  if (window == None) return false;
  if (auto state = WmStateOf(connection_, window)) return *state == kNormalState || *state == kIconicState;
  if (WindowManagerRunning(connection_)) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(connection_.display(), window, &attributes) && !attributes.override_redirect &&
         attributes.map_state == IsViewable;
}

bool X11WindowSystem::IsWindow(WindowHandle window) {
  QueuedEventsNote note(connection_);
  return Exists(connection_.display(), ToWindow(window));
}

std::string X11WindowSystem::GetWindowText(WindowHandle handle) {
  QueuedEventsNote note(connection_);
  const Window window = ToWindow(handle);
  if (window == None) return "";
  return std::string(CutToCp932Bytes(ReadWindowTitle(connection_, window), kMaxTitleBytes));
}

bool X11WindowSystem::RaiseAndActivate(WindowHandle handle) {
  QueuedEventsNote note(connection_);
  const Window window = ToWindow(handle);
  if (!Exists(connection_.display(), window)) return false;
  if (!EwmhWindowManagerRunning(connection_)) {
    ErrorTrap trap(connection_.display());
    XMapRaised(connection_.display(), window);
    XSetInputFocus(connection_.display(), window, RevertToParent, CurrentTime);
    return !trap.Failed() && GetActiveWindow() == handle;
  }
  const Atom request = connection_.atoms().netActiveWindow;
  const auto current = static_cast<long>(GetActiveWindow());
  // Sent even to the active window: the manager raises it too.
  SendToRoot(connection_, window, request, {kSourcePager, CurrentTime, current, 0, 0});
  if (current == static_cast<long>(window) || WaitUntilActive(handle, kRestoreFallbackAfter)) return true;
  if (WmStateOf(connection_, window) == kIconicState) {
    XMapRaised(connection_.display(), window);
    SendToRoot(connection_, window, request, {kSourcePager, CurrentTime, current, 0, 0});
  }
  return WaitUntilActive(handle, kActivationTimeout - kRestoreFallbackAfter);
}

bool X11WindowSystem::WaitUntilActive(WindowHandle window, std::chrono::milliseconds timeout) {
  const Atom activeWindow = connection_.atoms().netActiveWindow;
  const Window root = connection_.root();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Read afresh each time, not only where an event announced a change.
    if (ReadActiveWindow().window == window) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    // The property is read again at least every few milliseconds, in case a manager changes it unannounced.
    connection_.WaitForEvent(
        [&](const XEvent& event) {
          return event.type == PropertyNotify && event.xproperty.window == root &&
                 event.xproperty.atom == activeWindow;
        },
        std::min<std::chrono::milliseconds>(left, 20ms));
  }
}

void X11WindowSystem::SetKeepAbove(WindowHandle handle, bool above) {
  QueuedEventsNote note(connection_);
  const Window window = ToWindow(handle);
  if (window == None) return;
  const Atoms& atoms = connection_.atoms();
  // Errors (a vanished window) are recorded by the handler and deliberately ignored: a refusal is allowed.
  SendToRoot(connection_, window, atoms.netWmState,
             {above ? 1 : 0, static_cast<long>(atoms.netWmStateAbove), 0, kSourcePager, 0});
}

int X11WindowSystem::GetAsyncKeyState(int virtualKey) {
  QueuedEventsNote note(connection_);
  if (virtualKey != kVkRightButton && virtualKey != kVkShift) return 0;
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(connection_.display(), connection_.root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
  if (virtualKey == kVkShift) return (mask & ShiftMask) != 0 ? kKeyDown : 0;
  // Taken after the query: a press that arrived meanwhile is already in the queue.
  const bool pressedSince = connection_.TakeRightButtonPressed();
  return ((mask & Button3Mask) != 0 ? kKeyDown : 0) | (pressedSince ? kKeyPressedSince : 0);
}

bool X11WindowSystem::PointerSampleDue() { return connection_.PointerSampleDue(); }

std::string X11WindowSystem::ProfileDirectory() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in RelayPad changes the environment
  return ProfileDirectoryFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace relaypad::platform::x11
