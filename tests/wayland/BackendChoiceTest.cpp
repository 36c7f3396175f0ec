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

TEST_F(BackendChoiceTest, RunsOnTheCompositorUnlessX11IsForced) {
  const auto chosen = StartRelayPad("");
  EXPECT_TRUE(WindowOf(static_cast<TaskHandle>(chosen->pid())));
  const auto forced = StartRelayPad("wayland");
  EXPECT_TRUE(WindowOf(static_cast<TaskHandle>(forced->pid())));
  // Forced onto X11 where there is no X display, it ends without a window.
  const auto x11 = StartRelayPad("x11");
  EXPECT_TRUE(Eventually([&] { return waitpid(x11->pid(), nullptr, WNOHANG) == x11->pid(); }));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
