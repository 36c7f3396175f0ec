#include "HeadlessKWin.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace relaypad::platform::wayland::test {
namespace {

namespace fs = std::filesystem;

std::string FoundInPath(const std::string& program) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests change no PATH
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (fs::exists(folder + "/" + program)) return folder + "/" + program;
  }
  return "";
}

// The entry that makes KWin offer the restricted interfaces to the program at `path`.
void WriteDesktopEntry(const fs::path& folder, const std::string& name, const fs::path& path) {
  std::ofstream(folder / (name + ".desktop"))
      << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << fs::canonical(path).string()
      << "\nX-KDE-Wayland-Interfaces=org_kde_plasma_window_management,org_kde_kwin_fake_input\n";
}

}  // namespace

std::unique_ptr<HeadlessKWin> HeadlessKWin::Start(const std::vector<std::string>& programs) {
  const std::string installed = FoundInPath("kwin_wayland");
  if (installed.empty() || FoundInPath("dbus-daemon").empty()) return nullptr;
  std::unique_ptr<HeadlessKWin> kwin(new HeadlessKWin);
  const fs::path folder = kwin->runtimeDir_;
  // The installed binary carries a file capability that a process run as root may not take on; a copy has
  // none, and KWin wants its file name to end in kwin_wayland.
  fs::create_directories(folder / "bin");
  fs::copy_file(installed, folder / "bin/kwin_wayland");
  // Written before KWin starts, which reads the desktop entries once.
  const fs::path applications = folder / "home/.local/share/applications";
  fs::create_directories(applications);
  WriteDesktopEntry(applications, "relaypad-test-program", "/proc/self/exe");
  for (std::size_t i = 0; i < programs.size(); ++i) {
    WriteDesktopEntry(applications, "relaypad-test-" + std::to_string(i), programs[i]);
  }
  const std::string bus = "unix:path=" + (folder / "bus").string();
  kwin->processes_.push_back(std::make_unique<DesktopProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + bus},
      std::vector<std::string>{}));
  if (!Eventually([&] { return fs::exists(folder / "bus"); })) throw std::runtime_error("no session bus");
  kwin->processes_.push_back(std::make_unique<DesktopProcess>(
      std::vector<std::string>{(folder / "bin/kwin_wayland").string(), "--virtual", "--socket", kwin->displayName_,
                               "--no-lockscreen", "--no-global-shortcuts", "--width", "1280", "--height", "800"},
      std::vector<std::string>{"XDG_RUNTIME_DIR=" + kwin->runtimeDir_, "HOME=" + (folder / "home").string(),
                               "XDG_DATA_HOME=" + (folder / "home/.local/share").string(),
                               "XDG_CONFIG_HOME=" + (folder / "home/.config").string(),
                               "XDG_CACHE_HOME=" + (folder / "home/.cache").string(),
                               "DBUS_SESSION_BUS_ADDRESS=" + bus, "WAYLAND_DISPLAY=", "DISPLAY=",
                               // Drawn without OpenGL: the machine's cores stay for the tests.
                               "KWIN_COMPOSE=Q"}));
  kwin->AwaitDisplay();
  return kwin;
}

}  // namespace relaypad::platform::wayland::test
