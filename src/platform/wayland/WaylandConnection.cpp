/*
 * Connects to the compositor, binds the first global of each kind the connection's use calls for,
 * and moves messages both ways for the rest of the backend. The constructor listens on the
 * registry and makes one round trip, during which OnGlobal fills the members the accessors return.
 * Sending and receiving meet in WaitAndDispatch, which flushes, polls, reads and then runs the
 * listeners on the calling thread; ProcessPendingEvents and Roundtrip are built on it. Failures
 * surface as PlatformError.
 */
#include "platform/wayland/WaylandConnection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/Platform.h"
#include "platform/wayland/data-control-client.h"
#include "platform/wayland/fake-input-client.h"
#include "platform/wayland/foreign-toplevel-management-client.h"
#include "platform/wayland/plasma-window-management-client.h"
#include "platform/wayland/virtual-keyboard-client.h"

namespace relaypad::platform::wayland {
namespace {

// The newest versions whose messages our protocol descriptions hold.
constexpr std::uint32_t kToplevelVersion = 3;
constexpr std::uint32_t kDataControlVersion = 2;
// Windows announced with uuids and the stacking order as uuids (since 13), up to what our XML describes.
constexpr std::uint32_t kPlasmaWindowsOldest = 13;
constexpr std::uint32_t kPlasmaWindowsVersion = 16;
// Keyboard keys since 4.
constexpr std::uint32_t kFakeInputVersion = 4;

// Binds at the lower of the two versions: asking for more than the compositor offers is a protocol
// error, and more than our descriptions hold could bring events they do not know. With `newest` 3,
// an offer of 4 binds 3 and an offer of 2 binds 2.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t newest) {
  return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, newest)));
}

// Returns the events that came, or 0 on a timeout as well as on a poll error other than an
// interrupting signal, so callers treat both as nothing ready.
int PollFor(int fd, short events, std::chrono::milliseconds wait) {
  pollfd entry{fd, events, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 ? entry.revents : 0;
}

}  // namespace

WaylandConnection::WaylandConnection(const std::string& name, Uses uses)
    : display_(wl_display_connect(name.empty() ? nullptr : name.c_str())), uses_(uses) {
  if (display_ == nullptr) throw PlatformError("cannot connect to the Wayland compositor");
  // Static because libwayland keeps the pointer, not a copy, for as long as the registry lives.
  static const wl_registry_listener listener{&WaylandConnection::OnGlobal, &WaylandConnection::OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  try {
    // The compositor announces its globals before it answers the sync, so one round trip is enough
    // for OnGlobal to have seen them.
    Roundtrip();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the registry and the display are
    // released here.
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw;
  }
}

WaylandConnection::~WaylandConnection() {
  if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (plasmaWindows_ != nullptr) org_kde_plasma_window_management_destroy(plasmaWindows_);
  if (dataControl_ != nullptr) zwlr_data_control_manager_v1_destroy(dataControl_);
  if (keyboards_ != nullptr) zwp_virtual_keyboard_manager_v1_destroy(keyboards_);
  if (toplevels_ != nullptr) {
    // The protocol's manager has no destroy request: destroying the proxy is local, and stop is
    // what tells the compositor to send no more windows.
    zwlr_foreign_toplevel_manager_v1_stop(toplevels_);
    zwlr_foreign_toplevel_manager_v1_destroy(toplevels_);
  }
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  wl_registry_destroy(registry_);
  // Destroying proxies only queues requests; this sends them as far as the socket takes them,
  // without waiting.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WaylandConnection::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
  auto& self = *static_cast<WaylandConnection*>(data);
  const std::string_view kind(interface);
  // The first seat is the one a desktop without several users has.
  if (kind == wl_seat_interface.name && self.seat_ == nullptr) {
    self.seat_ = Bind<wl_seat>(registry, name, wl_seat_interface, version, 1);
  } else if (kind == zwlr_foreign_toplevel_manager_v1_interface.name && self.toplevels_ == nullptr &&
             self.uses_ == Uses::Everything) {
    self.toplevels_ = Bind<zwlr_foreign_toplevel_manager_v1>(
        registry, name, zwlr_foreign_toplevel_manager_v1_interface, version, kToplevelVersion);
  } else if (kind == zwp_virtual_keyboard_manager_v1_interface.name && self.keyboards_ == nullptr) {
    self.keyboards_ = Bind<zwp_virtual_keyboard_manager_v1>(registry, name,
                                                            zwp_virtual_keyboard_manager_v1_interface, version, 1);
  } else if (kind == zwlr_data_control_manager_v1_interface.name && self.dataControl_ == nullptr) {
    // The same minimum that Bind takes, kept so that users of the manager can tell which messages
    // its version has.
    self.dataControlVersion_ = std::min(version, kDataControlVersion);
    self.dataControl_ = Bind<zwlr_data_control_manager_v1>(registry, name, zwlr_data_control_manager_v1_interface,
                                                           version, kDataControlVersion);
  } else if (kind == org_kde_plasma_window_management_interface.name && self.plasmaWindows_ == nullptr &&
             self.uses_ == Uses::Everything && version >= kPlasmaWindowsOldest) {
    // An offer of 12 is passed over and plasmaWindows() stays nullptr; 13 to 16 bind as offered,
    // and 17 binds as 16.
    self.plasmaWindows_ = Bind<org_kde_plasma_window_management>(
        registry, name, org_kde_plasma_window_management_interface, version, kPlasmaWindowsVersion);
  } else if (kind == org_kde_kwin_fake_input_interface.name && self.fakeInput_ == nullptr &&
             self.uses_ == Uses::Everything && version >= kFakeInputVersion) {
    self.fakeInput_ = Bind<org_kde_kwin_fake_input>(registry, name, org_kde_kwin_fake_input_interface, version,
                                                    kFakeInputVersion);
  }
}

// Empty but needed: libwayland aborts when an event arrives for a null listener entry.
void WaylandConnection::OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

int WaylandConnection::Fd() const { return wl_display_get_fd(display_); }

void WaylandConnection::Fail(const char* what) const {
  const int error = wl_display_get_error(display_);
  throw PlatformError(std::string(what) + (error != 0 ? " (error " + std::to_string(error) + ")" : std::string()));
}

void WaylandConnection::Flush(std::chrono::milliseconds bound) {
  // Fixed once for the whole call, so a partial write does not extend it.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (wl_display_flush(display_) < 0) {
    // EAGAIN means the socket is full and the rest stays buffered; any other error is final.
    if (errno != EAGAIN) Fail("the connection to the Wayland compositor broke");
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw PlatformError("the Wayland compositor takes no more requests");
    PollFor(Fd(), POLLOUT, left);
  }
}

void WaylandConnection::WaitAndDispatch(std::chrono::milliseconds wait) {
  // Preparing to read fails while events are still queued, so these are handled first; otherwise
  // the poll below could sleep with work already waiting. Once it succeeds, it must be matched by
  // exactly one read or cancel on every path.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) Fail("the connection to the Wayland compositor broke");
  }
  try {
    // After the handlers above, so that requests they wrote go out before the wait for answers.
    Flush();
  } catch (...) {
    wl_display_cancel_read(display_);
    throw;
  }
  // A hangup or error also leads to the read, which then reports the broken connection instead of
  // it passing for a quiet wait.
  if ((PollFor(Fd(), POLLIN, wait) & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display_) < 0) Fail("the connection to the Wayland compositor broke");
  } else {
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; the listeners run here.
  if (wl_display_dispatch_pending(display_) < 0) Fail("the connection to the Wayland compositor broke");
}

void WaylandConnection::ProcessPendingEvents() { WaitAndDispatch(std::chrono::milliseconds(0)); }

void WaylandConnection::Roundtrip(std::chrono::milliseconds bound) {
  bool answered = false;
  static const wl_callback_listener listener{[](void* data, wl_callback* callback, std::uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
  }};
  wl_callback* callback = wl_display_sync(display_);
  // The listener writes to `answered` on this stack frame, so the callback must not outlive the
  // call: it destroys itself when it fires, and the timeout path below destroys it otherwise.
  wl_callback_add_listener(callback, &listener, &answered);
  if (!DispatchUntil([&] { return answered; }, bound)) {
    wl_callback_destroy(callback);  // a late answer then goes nowhere
    throw PlatformError("the Wayland compositor did not answer");
  }
}

}  // namespace relaypad::platform::wayland
