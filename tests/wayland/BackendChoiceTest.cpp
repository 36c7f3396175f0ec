// The program's choice of backend, under the headless sway and KWin (which run no Xwayland).
#include <sys/wait.h>

#include <filesystem>

#include "CompositorTest.h"  // gtest before the X headers, whose None it would take
#include "HeadlessKWin.h"
#include "SwayTest.h"

namespace relaypad::platform::wayland::test {
namespace {

template <typename Compositor>
class BackendChoice : public CompositorTest<Compositor> {
 protected:
  // Whether a window of the process comes up on the compositor.
  bool WindowOf(TaskHandle task) {
    return Eventually([&] {
      for (const WindowHandle window : this->windows().TopLevelWindows()) {
        if (this->windows().GetWindowTask(window) == task) return true;
      }
      return false;
    });
  }
  static bool Ends(DesktopProcess& process) {
    return Eventually([&] { return waitpid(process.pid(), nullptr, WNOHANG) == process.pid(); });
  }
};

using BackendChoiceTest = BackendChoice<HeadlessSway>;

// Wayland unless X11 is asked for, which has no display here, so the program then ends without a window; and a
// backend of neither name is refused.
TEST_F(BackendChoiceTest, RunsOnTheCompositorUnlessX11IsAskedFor) {
  for (const std::string backend : {"", "wayland"}) {
    const auto chosen = this->StartProgram("", backend);
    EXPECT_TRUE(WindowOf(static_cast<TaskHandle>(chosen->pid()))) << backend;
  }
  for (const std::string backend : {"x11", "neither"}) {
    const auto ended = this->StartProgram("", backend);
    EXPECT_TRUE(Ends(*ended)) << backend;
  }
}

class BackendChoiceOnKWinTest : public BackendChoice<HeadlessKWin> {
 protected:
  // The program is named in a desktop entry, as its package installs one.
  static void SetUpTestSuite() { compositor_ = HeadlessKWin::Start({RELAYPAD_PROGRAM}); }
};

// KWin offers its window list and keys only to the program its desktop entry names: the same binary elsewhere
// gets neither and ends, rather than run without a target list.
TEST_F(BackendChoiceOnKWinTest, RunsOnKWinWhenItsDesktopEntryNamesIt) {
  // The clipboard is empty, which KWin tells a new watcher by saying nothing: the start does not wait for news.
  const auto named = this->StartProgram("");
  EXPECT_TRUE(WindowOf(static_cast<TaskHandle>(named->pid())));
  const std::string elsewhere = File("relaypad-copy");
  std::filesystem::copy_file(RELAYPAD_PROGRAM, elsewhere);
  const auto unnamed = this->StartProgram("", "wayland", elsewhere);
  EXPECT_TRUE(Ends(*unnamed));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
