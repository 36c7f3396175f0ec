// The benchmark's hands on a private headless sway (bench/wayland.py drives it). Starts the compositor as the
// tests do and prints "env NAME=value" lines (what a program on it is started with), "sway PID" and "ready", or
// one line "unavailable REASON" when sway is not installed. Then it answers one command a line:
//   windows                 "window ID PID ACTIVE TITLE" for each top-level window, then "end"
//   activate ID             "ok" or "failed"
//   press KEYSYM [MOD...]   a key of TestKeyboard's with alt, shift or control held; "ok"
//   copied-then-active ID MS
//                           "armed", then "copied T" when another program sets the clipboard and "active T" when
//                           window ID becomes active, or "timeout" after MS milliseconds
// Times are seconds of CLOCK_MONOTONIC, Python's time.monotonic(). End of input ends it and the compositor.
#include <poll.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "HeadlessSway.h"
#include "TestKeyboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeymap.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/wayland/data-control-client.h"

namespace relaypad::platform::wayland::test {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

// When the compositor last announced another clipboard selection: the moment a copy elsewhere is known, before
// anyone has read it.
class SelectionStamps {
 public:
  explicit SelectionStamps(const std::string& display) : connection_(display, WaylandConnection::Uses::Clipboard) {
    static const zwlr_data_control_device_v1_listener listener{
        [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}, &OnSelection,
        [](void*, zwlr_data_control_device_v1*) {}, &OnPrimarySelection};
    device_ = zwlr_data_control_manager_v1_get_data_device(connection_.dataControlManager(), connection_.seat());
    zwlr_data_control_device_v1_add_listener(device_, &listener, this);
    connection_.Roundtrip();
  }
  ~SelectionStamps() {
    if (offer_ != nullptr) zwlr_data_control_offer_v1_destroy(offer_);
    zwlr_data_control_device_v1_destroy(device_);
  }

  int Fd() const { return connection_.Fd(); }
  // The newest selection's time since the last Take(), if one came.
  std::optional<Clock::time_point> Take() {
    connection_.ProcessPendingEvents();
    return std::exchange(last_, std::nullopt);
  }

 private:
  static void OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    auto& self = *static_cast<SelectionStamps*>(data);
    if (self.offer_ != nullptr) zwlr_data_control_offer_v1_destroy(self.offer_);
    self.offer_ = offer;
    if (offer != nullptr) self.last_ = Clock::now();
  }
  static void OnPrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer != nullptr) zwlr_data_control_offer_v1_destroy(offer);
  }

  WaylandConnection connection_;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_offer_v1* offer_ = nullptr;
  std::optional<Clock::time_point> last_;
};

class Driver {
 public:
  explicit Driver(const HeadlessSway& sway)
      : connection_(sway.DisplayName()),
        windows_(connection_, sway.SwaySocket()),
        keyboard_(connection_),
        selections_(sway.DisplayName()) {}

  void Answer(const std::string& command, std::istringstream& arguments) {
    if (command == "windows") {
      for (const WindowHandle window : windows_.TopLevelWindows()) {
        std::cout << "window " << window << ' ' << windows_.GetWindowTask(window) << ' '
                  << (windows_.GetActiveWindow() == window) << ' ' << windows_.GetWindowText(window) << '\n';
      }
      std::cout << "end\n";
    } else if (command == "activate") {
      WindowHandle window = 0;
      arguments >> window;
      std::cout << (windows_.RaiseAndActivate(window) ? "ok\n" : "failed\n");
    } else if (command == "press") {
      std::string keysym, modifier;
      arguments >> keysym;
      std::uint32_t modifiers = 0;
      while (arguments >> modifier) modifiers |= Modifier(modifier);
      keyboard_.Press(keysym, modifiers);
      std::cout << "ok\n";
    } else if (command == "copied-then-active") {
      WindowHandle window = 0;
      int milliseconds = 0;
      arguments >> window >> milliseconds;
      CopiedThenActive(window, std::chrono::milliseconds(milliseconds));
    } else {
      std::cout << "error unknown command " << command << '\n';
    }
  }

 private:
  static std::uint32_t Modifier(const std::string& name) {
    if (name == "alt") return WaylandKeymap::kAlt;
    if (name == "shift") return WaylandKeymap::kShift;
    if (name == "control") return WaylandKeymap::kControl;
    throw std::invalid_argument("no modifier " + name);
  }

  void CopiedThenActive(WindowHandle window, std::chrono::milliseconds bound) {
    selections_.Take();
    std::cout << "armed" << std::endl;
    const auto deadline = Clock::now() + bound;
    bool copied = false;
    while (Clock::now() < deadline) {
      pollfd fds[]{{connection_.Fd(), POLLIN, 0}, {selections_.Fd(), POLLIN, 0}};
      poll(fds, 2, 1);
      if (const auto stamp = selections_.Take(); stamp && !copied) {
        copied = true;
        std::cout << "copied " << Seconds(*stamp) << std::endl;
      }
      if (copied && windows_.GetActiveWindow() == window) {
        std::cout << "active " << Seconds(Clock::now()) << '\n';
        return;
      }
    }
    std::cout << "timeout\n";
  }

  WaylandConnection connection_;
  WaylandWindowSystem windows_;
  TestKeyboard keyboard_;
  SelectionStamps selections_;
};

int Run() {
  std::cout.precision(17);
  const std::unique_ptr<HeadlessSway> sway = HeadlessSway::Start();
  if (!sway) {
    std::cout << "unavailable sway is not installed" << std::endl;
    return 0;
  }
  for (const std::string& variable : sway->ClientEnvironment()) std::cout << "env " << variable << '\n';
  std::cout << "sway " << sway->Pid() << '\n';
  Driver driver(*sway);
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream arguments(line);
    std::string command;
    arguments >> command;
    try {
      driver.Answer(command, arguments);
    } catch (const std::exception& error) {
      std::cout << "error " << error.what() << '\n';
    }
    std::cout.flush();
  }
  return 0;
}

}  // namespace
}  // namespace relaypad::platform::wayland::test

int main() { return relaypad::platform::wayland::test::Run(); }
