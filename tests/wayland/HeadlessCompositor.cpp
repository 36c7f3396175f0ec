/*
 * Holds what a private compositor needs around it: a temporary runtime folder, the wait for its
 * sockets, the environment for its clients and an orderly end. A derived class constructs the
 * base, adds its processes in the order they depend on each other, then calls AwaitDisplay, after
 * which this process and the clients it starts reach the same display.
 */
#include "HeadlessCompositor.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace relaypad::platform::wayland::test {

using namespace std::chrono_literals;

HeadlessCompositor::HeadlessCompositor(const std::string& name, std::string displayName)
    : displayName_(std::move(displayName)) {
  std::string folder = "/tmp/relaypad-" + name + "-XXXXXX";
  // mkdtemp replaces the Xs in place, so the folder name must be a writable string and is kept
  // only after the call.
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no folder for " + name);
  runtimeDir_ = folder;
}

// Popping from the back ends each process before the ones it was started on, an order the vector's
// own destructor does not promise. The folder goes last, as the processes have their sockets in
// it.
HeadlessCompositor::~HeadlessCompositor() {
  while (!processes_.empty()) processes_.pop_back();
  std::filesystem::remove_all(runtimeDir_);
}

bool HeadlessCompositor::InPath(const std::string& program) {
  // The name goes into the shell command unquoted, so it has to be a plain program name.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

void HeadlessCompositor::AwaitDisplay(const std::vector<std::string>& others) {
  const bool up = Eventually(
      [&] {
        if (!std::filesystem::exists(runtimeDir_ + "/" + displayName_)) return false;
        for (const std::string& path : others) {
          if (!std::filesystem::exists(path)) return false;
        }
        return true;
      },
      20s);
  if (!up) throw std::runtime_error("the compositor did not come up");
  // The backend under test connects from this process.
  setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
  // Overwrites earlier values, so the compositor that came up last is the one this process
  // connects to.
  setenv("WAYLAND_DISPLAY", displayName_.c_str(), 1);
}

std::vector<std::string> HeadlessCompositor::ClientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + runtimeDir_,
          "WAYLAND_DISPLAY=" + displayName_,
          "SWAYSOCK=" + swaySocket_,
          "DISPLAY=",
          "LANG=C.UTF-8",
          "LC_ALL=C.UTF-8",
          "QT_QPA_PLATFORM=wayland",
          "GDK_BACKEND=wayland",
          "NO_AT_BRIDGE=1",
          "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

std::unique_ptr<DesktopProcess> HeadlessCompositor::StartClient(const std::vector<std::string>& argv) const {
  return std::make_unique<DesktopProcess>(argv, ClientEnvironment());
}

std::unique_ptr<DesktopProcess> HeadlessCompositor::StartFoot(const std::string& title,
                                                              const std::string& file) const {
  // Non-canonical and without echo, so every key's bytes reach the file at once and only once.
  return StartClient({"foot", "-T", title, "sh", "-c", "stty -icanon -echo; exec cat > '" + file + "'"});
}

}  // namespace relaypad::platform::wayland::test
