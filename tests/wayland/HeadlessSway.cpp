#include "HeadlessSway.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace relaypad::platform::wayland::test {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::unique_ptr<HeadlessSway> HeadlessSway::Start() {
  if (!InPath("sway")) return nullptr;
  std::unique_ptr<HeadlessSway> sway(new HeadlessSway);
  const bool root = geteuid() == 0;
  const std::string config = sway->runtimeDir_ + "/config";
  // sway's own focus follows the mouse, which a test's pointer would take for RelayPad's switching.
  std::ofstream(config) << "output HEADLESS-1 resolution 1280x800 position 0 0\n"
                           "seat seat0 fallback true\n"
                           "focus_follows_mouse no\n"
                           "xwayland disable\n";
  chmod(config.c_str(), 0644);
  if (root && chown(sway->runtimeDir_.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("cannot hand the folder to sway");
  }
  std::vector<std::string> argv{"sway", "-c", config};
  if (root) {
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  // sway makes its IPC socket where SWAYSOCK names it.
  sway->swaySocket_ = sway->runtimeDir_ + "/sway-ipc.sock";
  sway->processes_.push_back(std::make_unique<DesktopProcess>(
      argv, std::vector<std::string>{"XDG_RUNTIME_DIR=" + sway->runtimeDir_, "WLR_BACKENDS=headless",
                                     "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                                     "WAYLAND_DISPLAY=", "DISPLAY=", "SWAYSOCK=" + sway->swaySocket_}));
  sway->AwaitDisplay({sway->swaySocket_});
  return sway;
}

}  // namespace relaypad::platform::wayland::test
