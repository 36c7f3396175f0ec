#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <type_traits>

#include "CompositorTest.h"  // gtest before the X headers, whose None it would take
#include "HeadlessKWin.h"
#include "SwayTest.h"
#include "TestMinimizer.h"

namespace relaypad::platform::wayland::test {
namespace {

// What both compositors' window lists tell alike. The windows are Qt fields: foot ends at once on KWin's virtual
// output, which has no physical size.
template <typename Compositor>
class WindowListTest : public CompositorTest<Compositor> {};

struct CompositorName {
  template <typename Compositor>
  static std::string GetName(int) {
    return std::is_same_v<Compositor, HeadlessSway> ? "sway" : "KWin";
  }
};

using Compositors = ::testing::Types<HeadlessSway, HeadlessKWin>;
TYPED_TEST_SUITE(WindowListTest, Compositors, CompositorName);

bool Lists(WaylandWindowSystem& windows, WindowHandle window) {
  const std::vector<WindowHandle> all = windows.TopLevelWindows();
  return std::find(all.begin(), all.end(), window) != all.end();
}

TYPED_TEST(WindowListTest, ListsWindowsWithTitlesTasksAndTheStackingOrder) {
  Receiver first = this->StartQtField("first window");
  Receiver second = this->StartQtField("二番目の窓 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
  ASSERT_NE(first.window, 0u);
  ASSERT_NE(second.window, 0u);
  EXPECT_NE(first.window, second.window);
  EXPECT_EQ(this->windows().GetWindowText(second.window), "二番目の窓 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
  EXPECT_TRUE(this->windows().IsWindow(first.window));
  EXPECT_TRUE(this->windows().IsWindowVisible(first.window));
  EXPECT_EQ(this->windows().GetWindowTask(first.window), static_cast<TaskHandle>(first.process->pid()));
  EXPECT_EQ(this->windows().GetWindowTask(second.window), static_cast<TaskHandle>(second.process->pid()));
  // The newest window was focused last: it is on top.
  ASSERT_GE(this->windows().TopLevelWindows().size(), 2u);
  EXPECT_EQ(this->windows().TopLevelWindows().front(), second.window);

  ASSERT_TRUE(this->windows().RaiseAndActivate(first.window));
  EXPECT_EQ(this->windows().GetActiveWindow(), first.window);
  EXPECT_EQ(this->windows().TopLevelWindows().front(), first.window);
  EXPECT_EQ(this->windows().TopLevelWindows().at(1), second.window);
}

TYPED_TEST(WindowListTest, AClosedWindowIsGoneEverywhere) {
  Receiver receiver = this->StartQtField("closing");
  ASSERT_NE(receiver.window, 0u);
  receiver.process->Stop();
  EXPECT_TRUE(Eventually([&] { return !this->windows().IsWindow(receiver.window); }));
  EXPECT_FALSE(Lists(this->windows(), receiver.window));
  EXPECT_EQ(this->windows().GetWindowText(receiver.window), "");
  EXPECT_EQ(this->windows().GetWindowTask(receiver.window), 0u);
  EXPECT_FALSE(this->windows().RaiseAndActivate(receiver.window));
  EXPECT_NE(this->windows().GetActiveWindow(), receiver.window);
}

TYPED_TEST(WindowListTest, WhatNoProtocolTellsGivesTheStatedFailureValues) {
  const WindowHandle desktop = this->windows().GetDesktopHwnd();
  EXPECT_NE(desktop, 0u);
  EXPECT_EQ(this->windows().GetCursorPos(), Point{});
  EXPECT_EQ(this->windows().WindowFromPoint({100, 100}), desktop);
  EXPECT_FALSE(this->windows().IsWindow(desktop));
  EXPECT_EQ(this->windows().GetWindowTask(desktop), 0u);
  EXPECT_EQ(this->windows().GetAsyncKeyState(kVkShift), 0);
}

// Another client whose window list is current tells the same active window, so the handles follow the
// compositor.
TYPED_TEST(WindowListTest, WindowsOpenBeforeTheConnectionAreListed) {
  Receiver receiver = this->StartQtField("open before");
  ASSERT_NE(receiver.window, 0u);
  WaylandConnection later(this->compositor().DisplayName());
  WaylandWindowSystem laterWindows(later, this->compositor().SwaySocket());
  const WindowHandle active = laterWindows.GetActiveWindow();
  ASSERT_NE(active, 0u);
  EXPECT_EQ(laterWindows.GetWindowText(active), "open before");
  EXPECT_EQ(laterWindows.GetWindowTask(active), static_cast<TaskHandle>(receiver.process->pid()));
}

// sway ignores minimizing; on KWin a window the user minimized is restored for a delivery.
class KWinWindowsTest : public CompositorTest<HeadlessKWin> {};

TEST_F(KWinWindowsTest, AMinimizedWindowIsRestoredAndActivated) {
  Receiver other = StartQtField("other");
  Receiver minimized = StartQtField("minimized");
  ASSERT_NE(other.window, 0u);
  ASSERT_NE(minimized.window, 0u);
  MinimizeOnKWin(compositor().DisplayName(), "minimized");
  ASSERT_TRUE(Eventually([&] { return windows().GetActiveWindow() != minimized.window; }));
  EXPECT_TRUE(windows().IsWindowVisible(minimized.window));  // a minimized window counts as shown
  ASSERT_TRUE(windows().RaiseAndActivate(minimized.window));
  EXPECT_EQ(windows().GetActiveWindow(), minimized.window);
  EXPECT_EQ(windows().TopLevelWindows().front(), minimized.window);
}

// A process's own windows, which the forms ask for by title: told by the process sway names, or where sway is
// not asked, by the app id. The Qt field stands in for RelayPad's windows; its app id is its program's name.
TEST_F(SwayTest, OwnWindowsAreKnownByProcessOrElseByAppId) {
  const std::string appId = std::filesystem::path(RELAYPAD_QT_RECEIVER).stem().string();
  Receiver own = StartQtField("own window");
  Receiver other = StartFoot("own window");  // same title, another program
  ASSERT_NE(own.window, 0u);
  ASSERT_NE(other.window, 0u);

  // Each on a connection of its own: a connection's window list has one listener.
  WaylandConnection appIdConnection(sway().DisplayName());
  WaylandWindowSystem byAppId(appIdConnection, "", appId);
  // A new window system hears of the open windows from the compositor first.
  WindowHandle found = 0;
  ASSERT_TRUE(Eventually([&] { return (found = byAppId.OwnWindow(1, "own window")) != 0; }));
  EXPECT_EQ(byAppId.GetWindowText(found), "own window");
  EXPECT_EQ(byAppId.GetWindowTask(found), static_cast<TaskHandle>(getpid()));
  // Once found it stays the key's, whatever title the form asks with; no other key gets it.
  EXPECT_EQ(byAppId.OwnWindow(1, "a title not yet told"), found);
  EXPECT_EQ(byAppId.OwnWindow(2, "own window"), 0u);

  // sway tells the field's process, which is not this one: the app id does not make it this process's.
  WaylandConnection swayConnection(sway().DisplayName());
  WaylandWindowSystem bySway(swayConnection, sway().SwaySocket(), appId);
  ASSERT_TRUE(Eventually([&] { return bySway.TopLevelWindows().size() >= 2; }));
  EXPECT_EQ(bySway.OwnWindow(1, "own window"), 0u);

  // A closed window is no longer the key's.
  own.process->Stop();
  EXPECT_TRUE(Eventually([&] { return !byAppId.IsWindow(found); }));
  EXPECT_EQ(byAppId.OwnWindow(1, "own window"), 0u);
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
