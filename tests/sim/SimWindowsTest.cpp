/*
 * Exercises the simulated desktop: window handles, stacking order, titles, activation, hit testing
 * and key state. One SimWindows object holds all of this, so an operation on one part shows in
 * another: minimizing or closing a window changes which one is active, and minimizing changes what
 * lies under a point. Reading a key also changes state, so the order of reads matters there.
 */
#include "platform/sim/SimWindows.h"

#include <gtest/gtest.h>

#include <string>

namespace relaypad::platform::sim {
namespace {

class SimWindowsTest : public ::testing::Test {
 protected:
  SimWindows windows;
};

TEST_F(SimWindowsTest, HandlesSurviveOnlyWhenKeptWhole) {
  const WindowHandle a = windows.AddWindow({.title = "a"});
  const WindowHandle b = windows.AddWindow({.title = "b"});
  // A handle needs bits above the low 32, or the cast in the loop would leave it unchanged and
  // still valid. Bit 15 has to be set too: low bits of 0x8001, for example, read as -32767 in a
  // signed 16-bit copy.
  for (WindowHandle handle : {a, b, windows.GetDesktopHwnd()}) {
    EXPECT_LT(static_cast<std::int16_t>(handle), 0) << "a signed 16-bit copy must not look like a window";
    EXPECT_FALSE(windows.IsWindow(static_cast<std::uint32_t>(handle)));
  }
  EXPECT_NE(a, b);
  EXPECT_NE(windows.GetWindowTask(a), windows.GetWindowTask(b));
}

TEST_F(SimWindowsTest, NewWindowsGoOnTopAndRaiseLowerReorder) {
  const WindowHandle a = windows.AddWindow({.title = "a"});
  const WindowHandle b = windows.AddWindow({.title = "b"});
  const WindowHandle c = windows.AddWindow({.title = "c"});
  EXPECT_EQ(windows.TopLevelWindows(), (std::vector{c, b, a}));
  // From c, b, a, raising a gives a, c, b, and lowering c then gives a, b, c.
  windows.Raise(a);
  windows.Lower(c);
  EXPECT_EQ(windows.TopLevelWindows(), (std::vector{a, b, c}));
  windows.CloseWindow(b);
  EXPECT_EQ(windows.TopLevelWindows(), (std::vector{a, c}));
  EXPECT_FALSE(windows.IsWindow(b));
  // A closed handle is answered with an empty title and task 0 instead of an error.
  EXPECT_EQ(windows.GetWindowText(b), "");
  EXPECT_EQ(windows.GetWindowTask(b), 0u);
}

TEST_F(SimWindowsTest, TitleIsCutTo255BytesOfTheJapaneseCodePage) {
  // 253 + 2 = 255 bytes fits exactly, and the second character would make 257. Counted in UTF-8
  // the first would already need 253 + 3 = 256, so the result tells the two counts apart.
  std::string title(253, 'x');
  title += "あい";  // two bytes each: only the first fits
  const WindowHandle window = windows.AddWindow({.title = title});
  EXPECT_EQ(windows.GetWindowText(window), std::string(253, 'x') + "あ");
}

TEST_F(SimWindowsTest, RaiseAndActivateRestoresAndRaises) {
  const WindowHandle editor = windows.AddWindow({.title = "editor", .minimized = true});
  const WindowHandle other = windows.AddWindow({.title = "other"});
  // editor starts minimized and below other, so success has to restore it as well as raise it.
  EXPECT_TRUE(windows.RaiseAndActivate(editor));
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_EQ(windows.TopLevelWindows().front(), editor);
  EXPECT_TRUE(windows.IsWindowVisible(editor));

  windows.SetRefusesActivation(other, true);
  EXPECT_FALSE(windows.RaiseAndActivate(other));
  windows.CloseWindow(other);
  EXPECT_FALSE(windows.RaiseAndActivate(other));
  // Requests are logged even when they fail, whether the window refused or was already closed.
  EXPECT_EQ(windows.ActivationRequests(), (std::vector{editor, other, other}));
}

TEST_F(SimWindowsTest, ActivationFallsToTheTopmostWindowLeft) {
  const WindowHandle below = windows.AddWindow({.title = "below"});
  const WindowHandle hidden = windows.AddWindow({.title = "hidden", .visible = false});
  const WindowHandle active = windows.AddWindow({.title = "active"});
  windows.Activate(active);
  windows.SetMinimized(active, true);
  // hidden lies above below in the stack but is passed over because it is not shown.
  EXPECT_EQ(windows.GetActiveWindow(), below) << "neither the minimized nor the hidden window can stay active";
  windows.CloseWindow(below);
  // What is left is one minimized and one hidden window, so no window is active.
  EXPECT_EQ(windows.GetActiveWindow(), 0u);
  EXPECT_FALSE(windows.IsWindowVisible(hidden));
}

TEST_F(SimWindowsTest, WindowFromPointFindsTheTopmostShownWindow) {
  const WindowHandle back = windows.AddWindow({.title = "back", .rect = {0, 0, 100, 100}});
  const WindowHandle front = windows.AddWindow({.title = "front", .rect = {50, 50, 150, 150}});
  // The point lies inside both rectangles, so stacking order decides.
  EXPECT_EQ(windows.WindowFromPoint({60, 60}), front);
  EXPECT_EQ(windows.WindowFromPoint({10, 10}), back);
  EXPECT_EQ(windows.WindowFromPoint({150, 150}), windows.GetDesktopHwnd()) << "right and bottom are outside";
  windows.SetMinimized(front, true);
  EXPECT_EQ(windows.WindowFromPoint({60, 60}), back);
  EXPECT_EQ(windows.GetWindowTask(windows.GetDesktopHwnd()), 0u);

  // Naming a window ties this exact point to it, even though the point is outside front's
  // rectangle and front is minimized. One pixel further right the desktop is found again.
  windows.MoveCursor({500, 500}, front);
  EXPECT_EQ(windows.GetCursorPos(), (Point{500, 500}));
  EXPECT_EQ(windows.WindowFromPoint(windows.GetCursorPos()), front);
  EXPECT_EQ(windows.WindowFromPoint({501, 500}), windows.GetDesktopHwnd());
}

TEST_F(SimWindowsTest, AsyncKeyStateReportsDownAndPressedSince) {
  struct Step {
    const char* what;
    void (SimWindows::*action)(int);
    int first;   // the first read after the action
    int second;  // the read after that
  };
  // The rows run in this order on the same key. The two reads after the press clear the
  // pressed-since bit, which is why the release then reads 0 at once. A tap leaves the key up, so
  // that bit alone remains, for one read.
  const Step steps[] = {
      {"press", &SimWindows::PressKey, kKeyDown | kKeyPressedSince, kKeyDown},
      {"release", &SimWindows::ReleaseKey, 0, 0},
      {"tap between reads", &SimWindows::TapKey, kKeyPressedSince, 0},
  };
  for (int key : {kVkRightButton, kVkShift}) {
    for (const Step& step : steps) {
      (windows.*step.action)(key);
      EXPECT_EQ(windows.GetAsyncKeyState(key), step.first) << step.what << " " << key;
      EXPECT_EQ(windows.GetAsyncKeyState(key), step.second) << step.what << " " << key;
    }
  }
  windows.PressKey(kVkShift);
  EXPECT_EQ(windows.GetAsyncKeyState(kVkRightButton), 0) << "keys are independent";
}

}  // namespace
}  // namespace relaypad::platform::sim
