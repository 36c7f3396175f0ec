// A private desktop for the backend's tests: Xvfb on a free display, openbox managing it, and the programs a
// test starts there, all ended with the desktop.
#pragma once

#include "platform/x11/X11Lib.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace relaypad::platform::x11::test {

// Polls `condition` until it holds or `timeout` has passed; whether it held.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A program started for a test, its output discarded; terminated and reaped when destroyed.
class DesktopProcess {
 public:
  // argv[0] is looked up in PATH; `environment` entries ("NAME=value") replace those inherited.
  DesktopProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  DesktopProcess(const DesktopProcess&) = delete;
  DesktopProcess& operator=(const DesktopProcess&) = delete;
  ~DesktopProcess();

  pid_t pid() const { return pid_; }
  // Ends it and waits until it has gone.
  void Stop();

 private:
  pid_t pid_ = -1;
};

// A program on the desktop and its client window.
struct DesktopClient {
  std::unique_ptr<DesktopProcess> process;
  Window window = None;
};

class VirtualDesktop {
 public:
  // Starts Xvfb (and openbox unless told not to); nullptr when Xvfb is not installed. Throws std::runtime_error
  // when the desktop does not come up.
  static std::unique_ptr<VirtualDesktop> Start(bool withWindowManager = true);
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;
  ~VirtualDesktop();

  // ":N"
  const std::string& DisplayName() const { return displayName_; }
  // A connection of the tests' own, for acting as the user does (XTest) and for looking at windows.
  Display* display() const { return display_; }

  // Starts the program in a UTF-8 locale and returns once its window is mapped (and, under the window manager,
  // active). Throws std::runtime_error when it does not appear.
  DesktopClient StartClient(const std::vector<std::string>& argv);
  // An xterm with these arguments.
  DesktopClient StartXterm(const std::vector<std::string>& arguments);
  // An xterm titled `title` whose input goes byte for byte into `file` (the terminal in non-canonical mode).
  DesktopClient StartReceiver(const std::string& title, const std::string& file);

  // Asks the window manager to activate the window, as a taskbar does.
  void Activate(Window window);
  // The active window as the window manager announces it; None when there is none.
  Window ActiveWindow() const;

 private:
  VirtualDesktop() = default;

  std::unique_ptr<DesktopProcess> server_;
  std::unique_ptr<DesktopProcess> windowManager_;
  std::string displayName_;
  Display* display_ = nullptr;
  bool managed_ = false;
};

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace relaypad::platform::x11::test
