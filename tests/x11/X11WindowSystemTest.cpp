// GoogleTest before Xlib, whose None and Bool macros break it.
#include "DesktopTest.h"

#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11::test {
namespace {

using WindowSystemTest = DesktopTest;

// Where `window` comes in the list; the list's size when it is missing.
std::size_t PlaceOf(const std::vector<WindowHandle>& windows, Window window) {
  // Index 0 is the topmost window, so a smaller place means higher up. A missing window counts as
  // lower than every listed one: a check that A comes before B also passes when B is absent, which
  // is why the tests check as well that the lower window's place is below the list's size.
  return static_cast<std::size_t>(std::find(windows.begin(), windows.end(), window) - windows.begin());
}

// Reads the first item of WM_STATE, which holds the state: 0 withdrawn, 1 normal, 3 iconic. An
// unreadable or empty property gives -1, which equals none of these, so a comparison with a named
// state simply fails.
long WmState(Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  auto state = ReadLongs(display, window, wmState, wmState);
  return state && !state->empty() ? static_cast<long>((*state)[0]) : -1;
}

TEST_F(WindowSystemTest, ListsTopLevelWindowsInStackingOrder) {
  DesktopClient lower = desktop().StartXterm({"-T", "lower"});
  DesktopClient upper = desktop().StartXterm({"-T", "upper"});
  std::vector<WindowHandle> stacked = windows().TopLevelWindows();
  // The window started last is expected on top, so it must have the smaller index.
  EXPECT_LT(PlaceOf(stacked, upper.window), PlaceOf(stacked, lower.window));
  EXPECT_LT(PlaceOf(stacked, lower.window), stacked.size());

  // The order and the active window are read straight after this call, without polling, so
  // RaiseAndActivate may report success only once both changes can be seen.
  ASSERT_TRUE(windows().RaiseAndActivate(lower.window));
  EXPECT_EQ(windows().GetActiveWindow(), lower.window);
  stacked = windows().TopLevelWindows();
  EXPECT_LT(PlaceOf(stacked, lower.window), PlaceOf(stacked, upper.window));
  EXPECT_LT(PlaceOf(stacked, upper.window), stacked.size());
}

// Some managers keep the stacking list stale or reversed: the window tree's order wins.
TEST_F(WindowSystemTest, FollowsTheWindowTreeWhereTheStackingListDisagrees) {
  DesktopClient lower = desktop().StartXterm({"-T", "lower"});
  DesktopClient upper = desktop().StartXterm({"-T", "upper"});
  Display* display = desktop().display();
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  // Xlib takes format 32 items as an array of long, whatever the size of a long, so the elements
  // must be unsigned long and not a 32-bit type.
  const std::array<unsigned long, 2> reversed{upper.window, lower.window};  // claims: lower on top
  XChangeProperty(display, DefaultRootWindow(display), stacking, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(reversed.data()), 2);
  // Waits until the server has handled the change; without it the request could still sit in this
  // client's buffer while the list below is read.
  XSync(display, False);

  const std::vector<WindowHandle> stacked = windows().TopLevelWindows();
  EXPECT_LT(PlaceOf(stacked, upper.window), PlaceOf(stacked, lower.window));
  EXPECT_LT(PlaceOf(stacked, lower.window), stacked.size());
}

TEST_F(WindowSystemTest, ReadsTitlesInTheirEncodingCutTo255Bytes) {
  struct Case {
    const char* name;
    std::string title;
    std::string read;
  };
  const std::string longAscii(300, 'a');
  std::string longJapanese;
  for (int i = 0; i < 150; ++i) longJapanese += "あ";
  // The limit counts bytes of the title's own encoding, not of UTF-8. 300 letters are cut to 255;
  // 150 kana at two bytes each make 300 bytes, of which 127 whole characters (254 bytes) fit, and
  // those are 127 * 3 = 381 bytes in UTF-8. No character may be split at the cut.
  const std::vector<Case> cases{
      {"ascii", "plain title", "plain title"},
      {"japanese as compound text", "日本語のタイトル ｶﾀｶﾅ", "日本語のタイトル ｶﾀｶﾅ"},
      {"latin-1", "Café", "Café"},
      {"long ascii", longAscii, std::string(255, 'a')},
      {"long japanese, two bytes a character", longJapanese, longJapanese.substr(0, 127 * 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopClient xterm = desktop().StartXterm({"-T", c.title});
    EXPECT_EQ(windows().GetWindowText(xterm.window), c.read);
  }
}

TEST_F(WindowSystemTest, PrefersTheUtf8NameAndMendsInvalidBytes) {
  Display* display = desktop().display();
  // The window is never mapped: reading a title must not depend on its being shown.
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
  XStoreName(display, window, "legacy name");
  // The byte 0xFF occurs nowhere in valid UTF-8. It must come back as U+FFFD (EF BF BD) with the
  // text on both sides kept, rather than make the reader drop the name or turn to the legacy one
  // set above.
  const std::string utf8Name = "名前\xff!";
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8Name.data()), static_cast<int>(utf8Name.size()));
  XSync(display, False);

  EXPECT_EQ(windows().GetWindowText(window), "名前\xEF\xBF\xBD!");
  XDestroyWindow(display, window);
  XSync(display, False);
}

TEST_F(WindowSystemTest, CountsMinimizedWindowsVisibleAndUnmappedOnesNot) {
  DesktopClient xterm = desktop().StartXterm({"-T", "shown"});
  EXPECT_TRUE(windows().IsWindowVisible(xterm.window));

  Display* display = desktop().display();
  XIconifyWindow(display, xterm.window, DefaultScreen(display));
  XSync(display, False);
  // Iconifying is only a request to the window manager, so XSync does not mean it is done; the
  // manager's WM_STATE tells when it is.
  ASSERT_TRUE(Eventually([&] { return WmState(display, xterm.window) == IconicState; }));
  EXPECT_TRUE(windows().IsWindowVisible(xterm.window));
  // A minimized window must also keep its place in the list; the list's size would mean it is
  // missing.
  EXPECT_LT(PlaceOf(windows().TopLevelWindows(), xterm.window), windows().TopLevelWindows().size());

  XWithdrawWindow(display, xterm.window, DefaultScreen(display));
  XSync(display, False);
  // A withdrawn window may have its WM_STATE set to 0 or removed, which WmState reads as -1.
  // Waiting for anything but IconicState covers both.
  ASSERT_TRUE(Eventually([&] { return WmState(display, xterm.window) != IconicState; }));
  EXPECT_FALSE(windows().IsWindowVisible(xterm.window));
}

TEST_F(WindowSystemTest, RestoresAndActivatesAMinimizedWindow) {
  DesktopClient minimized = desktop().StartXterm({"-T", "minimized"});
  DesktopClient other = desktop().StartXterm({"-T", "other"});
  Display* display = desktop().display();
  XIconifyWindow(display, minimized.window, DefaultScreen(display));
  XSync(display, False);
  // Without this wait the window might still be on its way to being minimized, and the call below
  // would have nothing to restore.
  ASSERT_TRUE(Eventually([&] { return WmState(display, minimized.window) == IconicState; }));

  EXPECT_TRUE(windows().RaiseAndActivate(minimized.window));
  // State, activation and stacking are each read once, without Eventually: all three must be in
  // place when RaiseAndActivate returns true.
  EXPECT_EQ(WmState(display, minimized.window), NormalState);
  EXPECT_EQ(windows().GetActiveWindow(), minimized.window);
  EXPECT_EQ(windows().TopLevelWindows().front(), minimized.window);
}

// openbox names no window active for a moment while the focus passes between two (it saw the one's focus go
// before the other's arrived): the window the focus has reached is the active one then.
TEST_F(WindowSystemTest, TakesTheFocusedWindowWhileTheManagerNamesNone) {
  DesktopClient editor = desktop().StartXterm({"-T", "editor"});
  Display* display = desktop().display();
  // Overwrites the root window's property that names the active window, in the manager's stead. A
  // Window is an unsigned long, so its address serves directly as a single format 32 item.
  auto nameActive = [&](Window window) {
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&window), 1);
    XSync(display, False);
  };
  // Only the property changes here. The input focus stays where it was, so it is the one source
  // left that can still lead to the editor.
  nameActive(None);
  EXPECT_EQ(windows().GetActiveWindow(), editor.window);
}

TEST_F(WindowSystemTest, NamesTheProcessOfAWindow) {
  DesktopClient xterm = desktop().StartXterm({"-T", "owned"});
  EXPECT_EQ(windows().GetWindowTask(xterm.window), static_cast<TaskHandle>(xterm.process->pid()));
  // The desktop belongs to no program's process, and 0 stands for that.
  EXPECT_EQ(windows().GetWindowTask(windows().GetDesktopHwnd()), 0u);

  // Without _NET_WM_PID the X server still knows the creating client: this test program.
  Display* display = desktop().display();
  const Window bare = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  // Creates the window on the server before it is asked about; a request still in the buffer would
  // leave the id unknown there.
  XSync(display, False);
  EXPECT_EQ(windows().GetWindowTask(bare), static_cast<TaskHandle>(getpid()));
  XDestroyWindow(display, bare);
  XSync(display, False);
}

TEST_F(WindowSystemTest, AnswersSafelyForAVanishedWindow) {
  DesktopClient xterm = desktop().StartXterm({"-T", "vanishing"});
  const Window window = xterm.window;
  EXPECT_TRUE(windows().IsWindow(window));
  xterm.process->Stop();
  // The server destroys the window when the xterm's connection closes, which may come a little
  // after the process has ended.
  ASSERT_TRUE(Eventually([&] { return !windows().IsWindow(window); }));

  EXPECT_FALSE(windows().IsWindowVisible(window));
  EXPECT_EQ(windows().GetWindowText(window), "");
  EXPECT_EQ(windows().GetWindowTask(window), 0u);
  EXPECT_FALSE(windows().RaiseAndActivate(window));
  // There is no result to check: the call only has to return. Xlib's default error handler ends
  // the whole process on a BadWindow error, so a request to a vanished window must not reach it.
  windows().SetKeepAbove(window, true);
  EXPECT_EQ(PlaceOf(windows().TopLevelWindows(), window), windows().TopLevelWindows().size());
  // Handles past the 29 bits of X ids never alias a live window.
  EXPECT_FALSE(windows().IsWindow((WindowHandle{1} << 32) | windows().GetDesktopHwnd()));
  // 0 is None in X, an id that no window has.
  EXPECT_FALSE(windows().IsWindow(0));
}

TEST_F(WindowSystemTest, FindsTheClientUnderAPointAndTheDesktopElsewhere) {
  DesktopClient xterm = desktop().StartXterm({"-T", "placed", "-geometry", "40x10+100+100"});
  Display* display = desktop().display();
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, xterm.window, &attributes));
  int x = 0;
  int y = 0;
  Window child = None;
  // Under a window manager the client sits inside a frame, and its attributes give a position
  // relative to that parent. Translating its own (0, 0) to the root gives the screen position the
  // points below need.
  XTranslateCoordinates(display, xterm.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);

  // The middle of the client area, away from its edges and the frame.
  const Point inside{x + attributes.width / 2, y + attributes.height / 2};
  EXPECT_EQ(windows().WindowFromPoint(inside), xterm.window);
  // Five pixels above the client area lies the manager's frame, a different X window; the answer
  // must still be the client inside it.
  EXPECT_EQ(windows().WindowFromPoint({x + attributes.width / 2, y - 5}), xterm.window);  // its title bar
  EXPECT_EQ(windows().WindowFromPoint({1200, 1000}), windows().GetDesktopHwnd());

  // Another window in its place, once it has closed: the one found before is not taken again.
  xterm.process.reset();
  // The old window has to be gone from the answer first, so that the next check shows a fresh
  // lookup after two changes at the same point.
  ASSERT_TRUE(Eventually([&] { return windows().WindowFromPoint(inside) != xterm.window; }));
  DesktopClient next = desktop().StartXterm({"-T", "next", "-geometry", "40x10+100+100"});
  EXPECT_TRUE(Eventually([&] { return windows().WindowFromPoint(inside) == next.window; }));
}

// The mouse task reads the active window, the cursor, the window under it and its process on every sample, and
// each answer is kept until an event may have changed it: what other programs do must still show.
TEST_F(WindowSystemTest, FollowsWhatOtherProgramsDoUnderARestingPointer) {
  Display* user = desktop().display();
  DesktopClient lower = desktop().StartXterm({"-T", "lower", "-geometry", "40x10+100+100"});
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(user, lower.window, &attributes));
  // Puts the pointer about the middle of the window. It is not moved again in this test, so each
  // later change in the answers comes from the windows and not from the pointer.
  XTestFakeMotionEvent(user, DefaultScreen(user), 100 + attributes.width / 2, 100 + attributes.height / 2,
                       CurrentTime);
  XSync(user, False);
  // Each call asks for the cursor and the window anew, so polling it shows when a kept answer is
  // given up.
  const auto under = [&] { return windows().WindowFromPoint(windows().GetCursorPos()); };
  const auto becomes = [&](auto read, WindowHandle expected) {
    return Eventually([&] { return read() == expected; });
  };
  const auto active = [&] { return windows().GetActiveWindow(); };
  const auto taskUnder = [&] { return windows().GetWindowTask(under()); };
  ASSERT_TRUE(becomes(under, lower.window));
  // Asks once more with nothing changed in between: an answer that was kept must equal the one
  // just read.
  EXPECT_EQ(under(), lower.window);
  ASSERT_TRUE(becomes(active, lower.window));
  EXPECT_EQ(taskUnder(), windows().GetWindowTask(lower.window));

  // The same geometry places this window over the first, right under the resting pointer.
  DesktopClient upper = desktop().StartXterm({"-T", "upper", "-geometry", "40x10+100+100"});
  EXPECT_TRUE(becomes(under, upper.window)) << "a window opened over it";
  EXPECT_TRUE(becomes(active, upper.window)) << "the new window activated";
  EXPECT_TRUE(becomes(taskUnder, windows().GetWindowTask(upper.window)));
  // Each xterm is a process of its own. Were the two ids equal, the check of the task above would
  // pass without any change.
  EXPECT_NE(windows().GetWindowTask(upper.window), windows().GetWindowTask(lower.window));

  // Goes through the desktop helper and not through windows(), which therefore has to notice the
  // change by itself.
  desktop().Activate(lower.window);
  EXPECT_TRUE(becomes(active, lower.window)) << "activated by another program";
  EXPECT_TRUE(becomes(under, lower.window)) << "raised with its activation";

  // At (700, 500) the window no longer covers the pointer, which uncovers the upper one still in
  // its old place.
  XMoveWindow(user, lower.window, 700, 500);
  XSync(user, False);
  EXPECT_TRUE(becomes(under, upper.window)) << "moved away";

  upper.process.reset();
  // The lower window was moved away before, so nothing but the desktop is left under the pointer.
  EXPECT_TRUE(becomes(under, windows().GetDesktopHwnd())) << "closed";
  // Which window the manager activates next is left open; the closed one just must not be named
  // any longer.
  EXPECT_TRUE(Eventually([&] { return active() != upper.window; })) << "the active window closed";
}

TEST_F(WindowSystemTest, ReadsTheCursorAndTheKeysAsTheUserMovesAndPresses) {
  // Over a window: a right click on the bare desktop would open the window manager's menu.
  DesktopClient xterm = desktop().StartXterm({"-T", "clicked", "-geometry", "80x24+200+200"});
  Display* user = desktop().display();
  XTestFakeMotionEvent(user, DefaultScreen(user), 321, 334, CurrentTime);
  XSync(user, False);
  EXPECT_EQ(windows().GetCursorPos(), (Point{321, 334}));
  ASSERT_EQ(windows().WindowFromPoint({321, 334}), xterm.window);

  // Starts from a button that is up and has no press waiting to be reported, so what is seen below
  // comes from the click that follows.
  EXPECT_EQ(windows().GetAsyncKeyState(kVkRightButton), 0);
  XTestFakeButtonEvent(user, Button3, True, CurrentTime);
  // The release follows the press before any read, so a read may well come too late to find the
  // button down; the pressed-since bit must tell of the click anyway.
  XTestFakeButtonEvent(user, Button3, False, CurrentTime);
  XSync(user, False);
  // The window manager may hold the release back a moment (it grabs buttons synchronously).
  int seen = 0;
  // A read uses up the pressed-since bit, so the bits are gathered in `seen` over all polls. If
  // one read gives the press with the button still down and the next gives 0, the second ends the
  // wait because `seen` has kept the bit.
  EXPECT_TRUE(Eventually([&] {
    const int state = windows().GetAsyncKeyState(kVkRightButton);
    seen |= state;
    return (state & kKeyDown) == 0 && (seen & kKeyPressedSince) != 0;
  }));
  EXPECT_EQ(windows().GetAsyncKeyState(kVkRightButton), 0);  // the press is reported once

  XTestFakeButtonEvent(user, Button3, True, CurrentTime);
  XSync(user, False);
  // While the button is held the down bit must show, whether or not the pressed-since bit comes
  // with it.
  EXPECT_TRUE(Eventually([&] { return (windows().GetAsyncKeyState(kVkRightButton) & kKeyDown) != 0; }));
  XTestFakeButtonEvent(user, Button3, False, CurrentTime);

  const KeyCode shift = XKeysymToKeycode(user, XK_Shift_L);
  XTestFakeKeyEvent(user, shift, True, CurrentTime);
  XSync(user, False);
  // Compared for equality: for Shift just the down bit is expected, without the pressed-since bit
  // a mouse button reports. After the release below the answer is therefore plain 0.
  EXPECT_EQ(windows().GetAsyncKeyState(kVkShift), kKeyDown);
  XTestFakeKeyEvent(user, shift, False, CurrentTime);
  XSync(user, False);
  EXPECT_EQ(windows().GetAsyncKeyState(kVkShift), 0);
}

// X counts in device pixels; above the seam a screen scaled by 2 has half as many.
TEST_F(WindowSystemTest, AnswersInTheFormsPixelsOfAScaledScreen) {
  // Shares the connection but has a screen list of its own: one screen of 640 by 512 form pixels
  // at scale 2, which covers 1280 by 1024 device pixels.
  X11WindowSystem scaled(connection(), [] { return std::vector<ScaledScreen>{{{0, 0, 640, 512}, 2.0}}; });
  DesktopClient xterm = desktop().StartXterm({"-T", "scaled", "-geometry", "80x24+200+200"});
  Display* user = desktop().display();
  XTestFakeMotionEvent(user, DefaultScreen(user), 321, 334, CurrentTime);
  XSync(user, False);
  // 321 / 2 = 160.5 is rounded up to 161, and 334 / 2 is 167. Taken back to the device, (161, 167)
  // is (322, 334), still inside the xterm.
  EXPECT_EQ(scaled.GetCursorPos(), (Point{161, 167}));
  EXPECT_EQ(scaled.WindowFromPoint({161, 167}), xterm.window);
  EXPECT_EQ(scaled.WindowFromPoint({90, 90}), connection().root()) << "device (180, 180): left of the xterm";
}

TEST_F(WindowSystemTest, KeepsAWindowAboveWhileAsked) {
  DesktopClient xterm = desktop().StartXterm({"-T", "above"});
  Display* display = desktop().display();
  const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  // The state property is a list of atoms, so the wanted one may stand anywhere in it. A property
  // that cannot be read counts as not above.
  auto isAbove = [&] {
    auto state = ReadLongs(display, xterm.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM);
    return state && std::find(state->begin(), state->end(), above) != state->end();
  };
  windows().SetKeepAbove(xterm.window, true);
  // The manager carries out the request in its own time, so both directions are polled.
  EXPECT_TRUE(Eventually(isAbove));
  windows().SetKeepAbove(xterm.window, false);
  EXPECT_TRUE(Eventually([&] { return !isAbove(); }));
}

using BareWindowSystemTest = BareDesktopTest;

TEST_F(BareWindowSystemTest, TreatsMappedTopLevelsAsWindowsAndFocusAsActivation) {
  DesktopClient xterm = desktop().StartXterm({"-T", "unmanaged"});
  const std::vector<WindowHandle> stacked = windows().TopLevelWindows();
  ASSERT_LT(PlaceOf(stacked, xterm.window), stacked.size());
  EXPECT_TRUE(windows().IsWindowVisible(xterm.window));
  EXPECT_EQ(windows().GetWindowText(xterm.window), "unmanaged");
  // Started without a geometry and with nothing to place it, the xterm lies in the screen's top
  // left corner.
  EXPECT_EQ(windows().WindowFromPoint({10, 10}), xterm.window);

  EXPECT_TRUE(windows().RaiseAndActivate(xterm.window))
      << std::hex << windows().GetActiveWindow() << " " << xterm.window;
  EXPECT_EQ(windows().GetActiveWindow(), xterm.window);
}

}  // namespace
}  // namespace relaypad::platform::x11::test
