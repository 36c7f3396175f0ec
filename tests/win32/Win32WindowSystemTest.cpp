/*
 * Runs Win32WindowSystem against real windows on the desktop: the tests open TestWindow objects,
 * pass their handles in through ToHandle, and compare the answers with plain Win32 calls or with
 * what the test set up. Effects that may come late, such as stacking, minimizing and input, are
 * polled with Eventually; what a call must have finished by its return is checked at once. The
 * tests activate windows, move the pointer and press Shift, so they need a desktop that nothing
 * else is using meanwhile.
 */
#include "platform/win32/Win32WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

class Win32WindowSystemTest : public testing::Test {
 protected:
  // Index in the listing, 0 being the top of the stacking order, or -1 when the window is not
  // listed. Since -1 is smaller than any index, callers that compare positions must rule it out
  // first.
  static std::ptrdiff_t Position(const std::vector<WindowHandle>& windows, HWND window) {
    const auto found = std::find(windows.begin(), windows.end(), ToHandle(window));
    return found == windows.end() ? -1 : found - windows.begin();
  }

  Win32WindowSystem windows_;
};

TEST_F(Win32WindowSystemTest, TopLevelWindowsRunFromTheTopOfTheStackingOrder) {
  TestWindow lower(L"lower");
  TestWindow upper(L"upper");
  // Both positions come from one listing, so a restacking between two calls cannot mix them.
  // Without the check for 0, an unlisted top window would pass: -1 is less than 3.
  auto above = [&](const TestWindow& top, const TestWindow& below) {
    const std::vector<WindowHandle> order = windows_.TopLevelWindows();
    const std::ptrdiff_t topPosition = Position(order, top.Window());
    return topPosition >= 0 && topPosition < Position(order, below.Window());
  };
  ASSERT_TRUE(windows_.RaiseAndActivate(ToHandle(lower.Window())));
  ASSERT_TRUE(windows_.RaiseAndActivate(ToHandle(upper.Window())));
  // The window manager settles the stacking a moment after the activation.
  EXPECT_TRUE(Eventually([&] { return above(upper, lower); }));
  EXPECT_EQ(Position(windows_.TopLevelWindows(), upper.Edit()), -1) << "a child window is no top-level window";

  // The opposite order must follow as well, which rules out a pass that merely reflects the order
  // of creation.
  ASSERT_TRUE(windows_.RaiseAndActivate(ToHandle(lower.Window())));
  EXPECT_TRUE(Eventually([&] { return above(lower, upper); }));
}

TEST_F(Win32WindowSystemTest, TitlesAreCutAt255BytesOfTheJapaneseCodePage) {
  std::wstring kanji;
  // 200 characters are 400 bytes in the code page, so a limit that counted characters would leave
  // this title whole.
  for (int i = 0; i < 200; ++i) kanji += L"転";
  const struct {
    std::wstring title;
    std::string expected;
  } cases[] = {
      {L"メモ帳 - 無題", "メモ帳 - 無題"},
      {std::wstring(300, L'a'), std::string(255, 'a')},
      // 127 double-byte characters are 254 bytes; a 128th would pass 255.
      {kanji,
       [] {
         std::string cut;
         for (int i = 0; i < 127; ++i) cut += "転";
         return cut;
       }()},
      // Half-width katakana count one byte each.
      {std::wstring(100, L'ｱ') + std::wstring(200, L'b'),
       [] {
         std::string cut;
         for (int i = 0; i < 100; ++i) cut += "ｱ";
         // The 100 katakana take 100 bytes and leave 255 - 100 = 155 for the rest; counted as two
         // bytes each they would leave only 55.
         return cut + std::string(155, 'b');
       }()},
      {L"", ""},
  };
  for (const auto& test : cases) {
    TestWindow window(test.title);
    EXPECT_EQ(windows_.GetWindowText(ToHandle(window.Window())), test.expected);
  }
}

TEST_F(Win32WindowSystemTest, AVanishedWindowIsNoWindow) {
  TestWindow window(L"closing");
  const WindowHandle handle = ToHandle(window.Window());
  // These answers show that the failures after the close come from the close and not from a bad
  // handle.
  EXPECT_TRUE(windows_.IsWindow(handle));
  EXPECT_TRUE(windows_.IsWindowVisible(handle));
  EXPECT_NE(windows_.GetWindowTask(handle), 0u);
  window.Close();
  EXPECT_FALSE(windows_.IsWindow(handle));
  EXPECT_FALSE(windows_.IsWindowVisible(handle));
  EXPECT_EQ(windows_.GetWindowText(handle), "");
  EXPECT_EQ(windows_.GetWindowTask(handle), 0u);
  EXPECT_FALSE(windows_.RaiseAndActivate(handle));
  EXPECT_EQ(Position(windows_.TopLevelWindows(), window.Window()), -1);
  EXPECT_FALSE(windows_.IsWindow(0));
}

TEST_F(Win32WindowSystemTest, ActivationRestoresAMinimizedWindowAndShowsAsActive) {
  TestWindow window(L"minimized");
  ShowWindow(window.Window(), SW_MINIMIZE);
  // Must hold before going on: a window that was never minimized would pass the restore check
  // below.
  ASSERT_TRUE(Eventually([&] { return IsIconic(window.Window()) != 0; }));
  EXPECT_TRUE(windows_.IsWindowVisible(ToHandle(window.Window()))) << "a minimized window counts as shown";
  ASSERT_TRUE(windows_.RaiseAndActivate(ToHandle(window.Window())));
  EXPECT_FALSE(IsIconic(window.Window()));
  // Not polled: once RaiseAndActivate has returned true, the window must already be the active
  // one.
  EXPECT_EQ(windows_.GetActiveWindow(), ToHandle(window.Window()));
}

TEST_F(Win32WindowSystemTest, AHungWindowDoesNotHoldUpItsActivation) {
  for (const bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "minimized" : "normal");
    TestWindow hung(L"hung");
    if (minimized) {
      ShowWindow(hung.Window(), SW_MINIMIZE);
      ASSERT_TRUE(Eventually([&] { return IsIconic(hung.Window()) != 0; }));
    }
    TestWindow other(L"other");
    // Takes the activation away from the other window, so that the call below has a real change to
    // make.
    other.Activate();
    hung.Hang();
    // The result is ignored, as only the time matters: the call must return while the window is
    // still hanging.
    windows_.RaiseAndActivate(ToHandle(hung.Window()));
    EXPECT_TRUE(hung.Hanging()) << "the activation waited for the hung window to answer";
    hung.Release();
  }
}

TEST_F(Win32WindowSystemTest, TasksAreProcesses) {
  TestWindow one(L"one");
  TestWindow two(L"two");
  const TaskHandle task = windows_.GetWindowTask(ToHandle(one.Window()));
  EXPECT_EQ(task, GetCurrentProcessId());
  EXPECT_EQ(windows_.GetWindowTask(ToHandle(two.Window())), task);
  // The desktop window has a valid handle but is reported as belonging to no task.
  EXPECT_EQ(windows_.GetWindowTask(windows_.GetDesktopHwnd()), 0u);
  EXPECT_NE(windows_.GetDesktopHwnd(), 0u);
}

TEST_F(Win32WindowSystemTest, WindowFromPointNamesTheTopLevelWindow) {
  TestWindow window(L"under the cursor");
  window.Activate();
  RECT edit{};
  GetWindowRect(window.Edit(), &edit);
  // The point lies 10 pixels inside the edit box, a child window, so the answer must climb from
  // the child to its top-level parent.
  const Point inside{static_cast<int>(edit.left + 10), static_cast<int>(edit.top + 10)};
  EXPECT_EQ(windows_.WindowFromPoint(inside), ToHandle(window.Window()));
  SetCursorPos(inside.x, inside.y);
  EXPECT_TRUE(Eventually([&] { return windows_.GetCursorPos() == inside; }));
}

TEST_F(Win32WindowSystemTest, KeepAboveTurnsOnAndOff) {
  TestWindow window(L"above");
  const WindowHandle handle = ToHandle(window.Window());
  // Reads the style from the window itself, so the result does not depend on the class under test.
  auto topmost = [&] { return (GetWindowLongPtrW(window.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  windows_.SetKeepAbove(handle, true);
  EXPECT_TRUE(topmost());
  windows_.SetKeepAbove(handle, false);
  EXPECT_FALSE(topmost());
  windows_.SetKeepAbove(0, true);  // refused, and ignored
}

TEST_F(Win32WindowSystemTest, ShiftStateAndOtherKeys) {
  INPUT shift[2] = {};
  for (INPUT& input : shift) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
  }
  shift[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &shift[0], sizeof(INPUT));
  // An EXPECT, so that the release below is sent even if this fails; otherwise Shift would stay
  // down for later tests.
  EXPECT_TRUE(Eventually([&] { return (windows_.GetAsyncKeyState(kVkShift) & kKeyDown) != 0; }));
  SendInput(1, &shift[1], sizeof(INPUT));
  EXPECT_TRUE(Eventually([&] { return (windows_.GetAsyncKeyState(kVkShift) & kKeyDown) == 0; }));
  EXPECT_EQ(windows_.GetAsyncKeyState('A'), 0) << "only the right button and Shift are answered";
}

TEST_F(Win32WindowSystemTest, SettingsLiveInTheRoamingApplicationData) {
  const std::string folder = windows_.ProfileDirectory();
  wchar_t appData[MAX_PATH] = {};
  // A result of 0 means the variable is not set, and the comparison below would have no base path.
  ASSERT_NE(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
  EXPECT_EQ(ToWide(folder), std::wstring(appData) + L"\\RelayPad");
}

}  // namespace
}  // namespace relaypad::platform::win32
