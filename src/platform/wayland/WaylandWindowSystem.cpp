#include "platform/wayland/WaylandWindowSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "platform/Cp932.h"
#include "platform/wayland/PlasmaWindows.h"
#include "platform/wayland/SwayTree.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandToplevels.h"
#include "platform/x11/X11ProfileDirectory.h"

namespace relaypad::platform::wayland {
namespace {

constexpr std::size_t kMaxTitleBytes = 255;
// sway activates within milliseconds; a busy machine takes longer.
constexpr auto kActivationBound = std::chrono::seconds(1);
// No window is ever given this id (they count from 1).
constexpr WindowHandle kDesktop = ~WindowHandle{0};

// wlroots' list where both are offered: it is the one sway's tree is paired with.
std::unique_ptr<ToplevelList> WindowListOf(WaylandConnection& connection) {
  if (connection.toplevelManager() != nullptr) return std::make_unique<WaylandToplevels>(connection);
  if (connection.plasmaWindows() != nullptr) return std::make_unique<PlasmaWindows>(connection);
  throw PlatformError("the compositor lists no windows");
}

}  // namespace

bool WaylandWindowSystem::UsesWindowList(const WaylandConnection& connection) {
  return connection.toplevelManager() != nullptr || connection.plasmaWindows() != nullptr;
}

WaylandWindowSystem::WaylandWindowSystem(WaylandConnection& connection, std::string swaySocket,
                                         std::string ownAppId, OwnPointerSource ownPointer)
    : connection_(connection),
      swaySocket_(std::move(swaySocket)),
      ownAppId_(std::move(ownAppId)),
      ownPointer_(ownPointer ? std::move(ownPointer) : [] { return OwnPointer{}; }),
      ownTask_(static_cast<TaskHandle>(getpid())),
      toplevels_(WindowListOf(connection)) {}

bool WaylandWindowSystem::IsOwn(const Toplevel& toplevel, TaskHandle task) const {
  if (task != 0) return task == ownTask_;
  return !ownAppId_.empty() && toplevel.appId == ownAppId_;
}

WindowHandle WaylandWindowSystem::OwnWindow(std::uint64_t key, const std::string& title) {
  connection_.ProcessPendingEvents();
  // Once found, a window stays the key's while it is open: its title may change before the compositor says so.
  if (const auto known = own_.find(key); known != own_.end() && toplevels_->Find(known->second) != nullptr) {
    return known->second;
  }
  std::erase_if(own_, [this](const auto& entry) { return toplevels_->Find(entry.second) == nullptr; });
  WindowHandle found = 0;
  for (const Placed& entry : Stacking()) {
    const Toplevel* toplevel = toplevels_->Find(entry.window);
    const bool taken = std::any_of(own_.begin(), own_.end(),
                                   [&entry](const auto& named) { return named.second == entry.window; });
    if (toplevel != nullptr && !taken && toplevel->title == title && IsOwn(*toplevel, entry.task)) {
      found = std::max(found, entry.window);
    }
  }
  if (found != 0) own_[key] = found;
  return found;
}

WindowHandle WaylandWindowSystem::GetActiveWindow() {
  connection_.ProcessPendingEvents();
  for (const Toplevel& toplevel : toplevels_->List()) {
    if (toplevel.activated) return toplevel.id;
  }
  return 0;
}

Point WaylandWindowSystem::GetCursorPos() {
  const OwnPointer pointer = ownPointer_();
  return pointer.window != 0 ? pointer.screen : Point{};
}

// Only the pointer's own position over RelayPad's windows is known: every other point counts as the desktop.
WindowHandle WaylandWindowSystem::WindowFromPoint(Point screen) {
  const OwnPointer pointer = ownPointer_();
  return pointer.window != 0 && pointer.screen == screen ? pointer.window : kDesktop;
}

WindowHandle WaylandWindowSystem::GetDesktopHwnd() { return kDesktop; }

std::vector<WaylandWindowSystem::Placed> WaylandWindowSystem::Stacking() {
  connection_.ProcessPendingEvents();
  std::vector<Toplevel> open = toplevels_->List();
  std::vector<Placed> placed;
  if (const auto order = toplevels_->StackingOrder()) {
    for (const std::uint64_t id : *order) {
      if (const Toplevel* toplevel = toplevels_->Find(id)) placed.push_back({id, toplevel->pid});
    }
  } else if (const auto views = swaySocket_.empty() ? std::nullopt : ReadSwayViews(swaySocket_)) {
    // sway tells no id of the protocol's: windows are paired by title, those of one title in the order they
    // appeared (sway's container ids rise in that order, as ours do).
    std::map<std::string, std::vector<const SwayView*>> byTitle;
    for (const SwayView& view : *views) byTitle[view.title].push_back(&view);
    std::map<std::int64_t, Placed> byView;
    for (auto& [title, group] : byTitle) {
      std::sort(group.begin(), group.end(), [](const SwayView* a, const SwayView* b) { return a->id < b->id; });
      std::size_t next = 0;
      for (const Toplevel& toplevel : open) {
        if (toplevel.title == title && next < group.size()) {
          byView[group[next]->id] = {toplevel.id,
                                     static_cast<TaskHandle>(std::max<std::int64_t>(0, group[next]->pid))};
          ++next;
        }
      }
    }
    for (const SwayView& view : *views) {
      if (const auto found = byView.find(view.id); found != byView.end()) placed.push_back(found->second);
    }
  }
  // Windows neither the compositor nor sway placed: the active one on top, then the newest first.
  std::stable_sort(open.begin(), open.end(), [](const Toplevel& a, const Toplevel& b) {
    return a.activated != b.activated ? a.activated : a.id > b.id;
  });
  for (const Toplevel& toplevel : open) {
    const bool known = std::any_of(placed.begin(), placed.end(),
                                   [&toplevel](const Placed& entry) { return entry.window == toplevel.id; });
    if (!known) placed.push_back({toplevel.id, toplevel.pid});
  }
  return placed;
}

TaskHandle WaylandWindowSystem::GetWindowTask(WindowHandle window) {
  // The forms' own windows are known without asking sway, which the pointer over them would do on every pass;
  // where sway tells no process, only so.
  connection_.ProcessPendingEvents();
  const bool ours =
      std::any_of(own_.begin(), own_.end(), [window](const auto& named) { return named.second == window; });
  if (ours && toplevels_->Find(window) != nullptr) return ownTask_;
  for (const Placed& entry : Stacking()) {
    if (entry.window == window) return entry.task;
  }
  return 0;
}

std::vector<WindowHandle> WaylandWindowSystem::TopLevelWindows() {
  std::vector<WindowHandle> windows;
  for (const Placed& entry : Stacking()) windows.push_back(entry.window);
  return windows;
}

bool WaylandWindowSystem::IsWindowVisible(WindowHandle window) { return IsWindow(window); }

bool WaylandWindowSystem::IsWindow(WindowHandle window) {
  connection_.ProcessPendingEvents();
  return toplevels_->Find(window) != nullptr;
}

std::string WaylandWindowSystem::GetWindowText(WindowHandle window) {
  connection_.ProcessPendingEvents();
  const Toplevel* toplevel = toplevels_->Find(window);
  return toplevel != nullptr ? std::string(CutToCp932Bytes(toplevel->title, kMaxTitleBytes)) : std::string();
}

bool WaylandWindowSystem::RaiseAndActivate(WindowHandle window) {
  connection_.ProcessPendingEvents();
  if (!toplevels_->RequestActivation(window)) return false;
  return connection_.DispatchUntil(
             [&] {
               const Toplevel* now = toplevels_->Find(window);
               return now == nullptr || now->activated;
             },
             kActivationBound) &&
         toplevels_->Find(window) != nullptr;
}

// No protocol of the compositors keeps another program's window above the rest.
void WaylandWindowSystem::SetKeepAbove(WindowHandle, bool) {}

// No protocol tells the keys' or buttons' state outside the focused program: the right button is known over
// RelayPad's own windows, Shift never.
int WaylandWindowSystem::GetAsyncKeyState(int virtualKey) {
  if (virtualKey != kVkRightButton) return 0;
  const OwnPointer pointer = ownPointer_();
  const bool pressedSince = std::exchange(rightPressesRead_, pointer.rightPresses) != pointer.rightPresses;
  return (pointer.rightDown ? kKeyDown : 0) | (pressedSince ? kKeyPressedSince : 0);
}

std::string WaylandWindowSystem::ProfileDirectory() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in RelayPad changes the environment
  return x11::ProfileDirectoryFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace relaypad::platform::wayland
