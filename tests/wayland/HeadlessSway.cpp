/*
 * Runs a private sway without screen or input devices and starts test programs on it. Start
 * prepares a folder and config, launches sway, waits for its sockets and then points this
 * process's environment at them; clients get the same folder, display and IPC socket through
 * ClientEnvironment. When the tests run as root, sway itself runs under an unprivileged user,
 * which is why the folder changes owner before the launch.
 */
#include "HeadlessSway.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace relaypad::platform::wayland::test {
namespace {

using namespace std::chrono_literals;

// Must stay equal to the ids given to setpriv in Start, or sway would not own its runtime folder.
constexpr uid_t kNobody = 65534;

bool InPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Returns nullptr when sway is not in PATH, so a suite can skip; a failure after that throws.
std::unique_ptr<HeadlessSway> HeadlessSway::Start() {
  if (!InPath("sway")) return nullptr;
  std::unique_ptr<HeadlessSway> sway(new HeadlessSway);
  char folder[] = "/tmp/relaypad-sway-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder for sway");
  sway->runtimeDir_ = folder;
  const bool root = geteuid() == 0;
  const std::string config = sway->runtimeDir_ + "/config";
  std::ofstream(config) << "output HEADLESS-1 resolution 1280x800 position 0 0\n"
                           "seat seat0 fallback true\n"
                           "xwayland disable\n";
  // Set explicitly so that sway can read the config under its other user whatever the umask; the
  // file itself stays owned by this process's user.
  chmod(config.c_str(), 0644);
  // mkdtemp gives access to the owner alone, so without the handover the unprivileged sway could
  // neither read the config nor create its sockets.
  if (root && chown(folder, kNobody, kNobody) != 0) throw std::runtime_error("cannot hand the folder to sway");
  std::vector<std::string> argv{"sway", "-c", config};
  if (root) {
    // Put in front of the command, giving "setpriv ... sway -c config": setpriv changes the ids
    // and then executes sway in the same process, so the pid stays the same.
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  // sway makes its IPC socket where SWAYSOCK names it.
  sway->swaySocket_ = sway->runtimeDir_ + "/sway-ipc.sock";
  sway->sway_ = std::make_unique<DesktopProcess>(
      argv, std::vector<std::string>{"XDG_RUNTIME_DIR=" + sway->runtimeDir_, "WLR_BACKENDS=headless",
                                     "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                                     "WAYLAND_DISPLAY=", "DISPLAY=", "SWAYSOCK=" + sway->swaySocket_});
  const bool up = Eventually(
      [&] {
        // Both sockets are needed: the IPC one for window queries and the display one for clients,
        // and either may appear first.
        return std::filesystem::exists(sway->swaySocket_) &&
               std::filesystem::exists(sway->runtimeDir_ + "/" + sway->displayName_);
      },
      20s);
  // Unwinding destroys the half-started object, which ends sway and removes its folder.
  if (!up) throw std::runtime_error("sway did not come up");
  // The backend under test connects from this process.
  setenv("XDG_RUNTIME_DIR", sway->runtimeDir_.c_str(), 1);
  setenv("WAYLAND_DISPLAY", sway->displayName_.c_str(), 1);
  return sway;
}

HeadlessSway::~HeadlessSway() {
  // sway ends before its folder is removed, so it cannot write there during the removal.
  sway_.reset();
  std::filesystem::remove_all(runtimeDir_);
}

std::vector<std::string> HeadlessSway::ClientEnvironment() const {
  // The empty DISPLAY and the two toolkit settings keep clients on Wayland even when the tests run
  // inside an X11 session.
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

std::unique_ptr<DesktopProcess> HeadlessSway::StartClient(const std::vector<std::string>& argv) const {
  return std::make_unique<DesktopProcess>(argv, ClientEnvironment());
}

std::unique_ptr<DesktopProcess> HeadlessSway::StartFoot(const std::string& title, const std::string& file) const {
  // Non-canonical and without echo, so every key's bytes reach the file at once and only once.
  return StartClient({"foot", "-T", title, "sh", "-c", "stty -icanon -echo; exec cat > '" + file + "'"});
}

}  // namespace relaypad::platform::wayland::test
