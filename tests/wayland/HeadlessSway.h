// A private sway for the wayland backend's tests: headless, without Xwayland, run as an unprivileged user when
// the tests run as root (sway refuses root), with the programs a test starts on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VirtualDesktop.h"

namespace relaypad::platform::wayland::test {

using x11::test::DesktopProcess;
using x11::test::Eventually;

class HeadlessSway {
 public:
  // Starts sway; nullptr when sway is not installed. Throws std::runtime_error when it does not come up.
  static std::unique_ptr<HeadlessSway> Start();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;
  ~HeadlessSway();

  // The compositor's runtime folder and socket name; the test process's XDG_RUNTIME_DIR points there.
  const std::string& RuntimeDir() const { return runtimeDir_; }
  const std::string& DisplayName() const { return displayName_; }
  const std::string& SwaySocket() const { return swaySocket_; }
  pid_t Pid() const { return sway_->pid(); }
  // What a program on this compositor is started with.
  std::vector<std::string> ClientEnvironment() const;

  // A program on the compositor, in a UTF-8 locale.
  std::unique_ptr<DesktopProcess> StartClient(const std::vector<std::string>& argv) const;
  // A foot terminal titled `title` whose input goes byte for byte into `file`.
  std::unique_ptr<DesktopProcess> StartFoot(const std::string& title, const std::string& file) const;

 private:
  HeadlessSway() = default;

  std::string runtimeDir_;
  std::string displayName_ = "wayland-1";
  std::string swaySocket_;
  std::unique_ptr<DesktopProcess> sway_;
};

}  // namespace relaypad::platform::wayland::test
