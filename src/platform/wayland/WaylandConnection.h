// The wayland backend's one connection to the compositor: the display, the globals RelayPad binds, and the
// sending and reading of messages.
//
// libwayland-client has fixed buffers: a request written while the socket is full ends the connection. So
// requests are written in bounded runs, each followed by Flush(), which waits for room (POLLOUT) until all is out.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_data_control_manager_v1;
struct org_kde_plasma_window_management;
struct org_kde_kwin_fake_input;

namespace relaypad::platform::wayland {

class WaylandConnection {
 public:
  // What a connection binds: the window list too, or only what a clipboard needs (a bound window list sends a
  // new object for every window, which a connection that does not follow them would only pile up).
  enum class Uses { Everything, Clipboard };

  // Connects to $WAYLAND_DISPLAY, or `name` when not empty, and binds the globals; throws PlatformError when it
  // cannot connect.
  explicit WaylandConnection(const std::string& name = "", Uses uses = Uses::Everything);
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;
  ~WaylandConnection();

  wl_display* display() const { return display_; }
  // Each nullptr when the compositor does not offer it.
  wl_seat* seat() const { return seat_; }
  zwlr_foreign_toplevel_manager_v1* toplevelManager() const { return toplevels_; }
  zwp_virtual_keyboard_manager_v1* keyboardManager() const { return keyboards_; }
  zwlr_data_control_manager_v1* dataControlManager() const { return dataControl_; }
  std::uint32_t dataControlVersion() const { return dataControlVersion_; }
  // KWin's window list and its fake input (keys of the current layout); KWin offers them only to a program its
  // desktop entry names.
  org_kde_plasma_window_management* plasmaWindows() const { return plasmaWindows_; }
  org_kde_kwin_fake_input* fakeInput() const { return fakeInput_; }

  // Readable while the compositor has sent something, for an idle loop to wake on.
  int Fd() const;
  // Sends what is written, then reads and handles every message that has arrived, without blocking. Throws
  // PlatformError when the connection has broken.
  void ProcessPendingEvents();
  // Sends everything written so far, waiting for room in the socket; throws PlatformError when the connection
  // broke or the compositor took nothing for `bound`.
  void Flush(std::chrono::milliseconds bound = std::chrono::seconds(5));
  // Sends everything and handles messages until the compositor has answered all requests written before;
  // throws PlatformError when the connection broke or no answer came within `bound`.
  void Roundtrip(std::chrono::milliseconds bound = std::chrono::seconds(5));
  // Handles messages as they come until `done` holds or `bound` passed; whether it held.
  template <typename Done>
  bool DispatchUntil(Done done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::milliseconds(0)) return false;
      WaitAndDispatch(std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  // Waits up to `wait` for messages and handles those that came.
  void WaitAndDispatch(std::chrono::milliseconds wait);
  [[noreturn]] void Fail(const char* what) const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  Uses uses_;
  zwlr_foreign_toplevel_manager_v1* toplevels_ = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
  zwlr_data_control_manager_v1* dataControl_ = nullptr;
  std::uint32_t dataControlVersion_ = 0;
  org_kde_plasma_window_management* plasmaWindows_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
};

}  // namespace relaypad::platform::wayland
