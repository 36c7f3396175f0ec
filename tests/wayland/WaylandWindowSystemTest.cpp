#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "SwayTest.h"

namespace relaypad::platform::wayland::test {
namespace {

bool Lists(WaylandWindowSystem& windows, WindowHandle window) {
  const std::vector<WindowHandle> all = windows.TopLevelWindows();
  return std::find(all.begin(), all.end(), window) != all.end();
}

TEST_F(SwayTest, ListsWindowsWithTitlesTasksAndTheStackingOrder) {
  Receiver first = StartFoot("first window");
  Receiver second = StartFoot("二番目の窓 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
  ASSERT_NE(first.window, 0u);
  ASSERT_NE(second.window, 0u);
  EXPECT_NE(first.window, second.window);
  EXPECT_EQ(windows().GetWindowText(second.window), "二番目の窓 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
  EXPECT_TRUE(windows().IsWindow(first.window));
  EXPECT_TRUE(windows().IsWindowVisible(first.window));
  EXPECT_EQ(windows().GetWindowTask(first.window), static_cast<TaskHandle>(first.process->pid()));
  EXPECT_EQ(windows().GetWindowTask(second.window), static_cast<TaskHandle>(second.process->pid()));
  // The newest window was focused last: it is on top.
  ASSERT_GE(windows().TopLevelWindows().size(), 2u);
  EXPECT_EQ(windows().TopLevelWindows().front(), second.window);

  ASSERT_TRUE(windows().RaiseAndActivate(first.window));
  EXPECT_EQ(windows().GetActiveWindow(), first.window);
  EXPECT_EQ(windows().TopLevelWindows().front(), first.window);
  EXPECT_EQ(windows().TopLevelWindows().at(1), second.window);
}

TEST_F(SwayTest, AClosedWindowIsGoneEverywhere) {
  Receiver receiver = StartFoot("closing");
  ASSERT_NE(receiver.window, 0u);
  receiver.process->Stop();
  EXPECT_TRUE(Eventually([&] { return !windows().IsWindow(receiver.window); }));
  EXPECT_FALSE(Lists(windows(), receiver.window));
  EXPECT_EQ(windows().GetWindowText(receiver.window), "");
  EXPECT_EQ(windows().GetWindowTask(receiver.window), 0u);
  EXPECT_FALSE(windows().RaiseAndActivate(receiver.window));
  EXPECT_NE(windows().GetActiveWindow(), receiver.window);
}

TEST_F(SwayTest, WhatNoProtocolTellsGivesTheStatedFailureValues) {
  const WindowHandle desktop = windows().GetDesktopHwnd();
  EXPECT_NE(desktop, 0u);
  EXPECT_EQ(windows().GetCursorPos(), Point{});
  EXPECT_EQ(windows().WindowFromPoint({100, 100}), desktop);
  EXPECT_FALSE(windows().IsWindow(desktop));
  EXPECT_EQ(windows().GetWindowTask(desktop), 0u);
  EXPECT_EQ(windows().GetAsyncKeyState(kVkShift), 0);
}

// Another client whose window list is current tells the same active window, so the handles follow sway.
TEST_F(SwayTest, WindowsOpenBeforeTheConnectionAreListed) {
  Receiver receiver = StartFoot("open before");
  ASSERT_NE(receiver.window, 0u);
  WaylandConnection later(sway().DisplayName());
  WaylandWindowSystem laterWindows(later, sway().SwaySocket());
  const WindowHandle active = laterWindows.GetActiveWindow();
  ASSERT_NE(active, 0u);
  EXPECT_EQ(laterWindows.GetWindowText(active), "open before");
  EXPECT_EQ(laterWindows.GetWindowTask(active), static_cast<TaskHandle>(receiver.process->pid()));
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
