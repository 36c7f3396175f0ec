// What the wayland backend's tests need of any private headless compositor: its runtime folder and socket, and
// the programs a test starts on it. HeadlessSway and HeadlessKWin start the compositors themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VirtualDesktop.h"

namespace relaypad::platform::wayland::test {

using x11::test::DesktopProcess;
using x11::test::Eventually;

class HeadlessCompositor {
 public:
  HeadlessCompositor(const HeadlessCompositor&) = delete;
  HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;
  virtual ~HeadlessCompositor();

  // The compositor's runtime folder and socket name; the test process's XDG_RUNTIME_DIR points there.
  const std::string& RuntimeDir() const { return runtimeDir_; }
  const std::string& DisplayName() const { return displayName_; }
  // sway's IPC socket; "" on another compositor.
  const std::string& SwaySocket() const { return swaySocket_; }
  // The compositor's process, started last of what it runs on.
  pid_t Pid() const { return processes_.back()->pid(); }
  // What a program on this compositor is started with.
  std::vector<std::string> ClientEnvironment() const;

  // A program on the compositor, in a UTF-8 locale.
  std::unique_ptr<DesktopProcess> StartClient(const std::vector<std::string>& argv) const;
  // A foot terminal titled `title` whose input goes byte for byte into `file`.
  std::unique_ptr<DesktopProcess> StartFoot(const std::string& title, const std::string& file) const;

 protected:
  // Makes the runtime folder, named after the compositor.
  HeadlessCompositor(const std::string& name, std::string displayName);
  // Once the display's socket and `others` are there (a bound for slow machines), points this process to the
  // display; throws std::runtime_error when they do not come.
  void AwaitDisplay(const std::vector<std::string>& others = {});

  static bool InPath(const std::string& program);

  std::string runtimeDir_;
  std::string displayName_;
  std::string swaySocket_;
  // The compositor and what it runs on, ended the last first.
  std::vector<std::unique_ptr<DesktopProcess>> processes_;
};

}  // namespace relaypad::platform::wayland::test
