// The program's choice of backend, under the headless sway (which runs no Xwayland).
#include <sys/wait.h>

#include "SwayTest.h"

namespace relaypad::platform::wayland::test {
namespace {

class BackendChoiceTest : public SwayTest {
 protected:
  std::unique_ptr<DesktopProcess> StartRelayPad(const std::string& forced) {
    auto environment = sway().ClientEnvironment();
    environment.push_back("HOME=" + File(""));
    environment.push_back("XDG_CONFIG_HOME=" + File(""));
    environment.push_back("RELAYPAD_BACKEND=" + forced);
    return std::make_unique<DesktopProcess>(std::vector<std::string>{RELAYPAD_PROGRAM}, environment);
  }
  // Whether a window of the process comes up on the compositor.
  bool WindowOf(TaskHandle task) {
    return Eventually([&] {
      for (const WindowHandle window : windows().TopLevelWindows()) {
        if (windows().GetWindowTask(window) == task) return true;
      }
      return false;
    });
  }
};

// Wayland only when asked for; otherwise X11, which has no display here, so the program ends without a window.
TEST_F(BackendChoiceTest, RunsOnTheCompositorOnlyWhenAskedTo) {
  const auto forced = StartRelayPad("wayland");
  EXPECT_TRUE(WindowOf(static_cast<TaskHandle>(forced->pid())));
  for (const std::string backend : {"", "x11", "neither"}) {
    const auto ended = StartRelayPad(backend);
    EXPECT_TRUE(Eventually([&] { return waitpid(ended->pid(), nullptr, WNOHANG) == ended->pid(); })) << backend;
  }
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
