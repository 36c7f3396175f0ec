// GoogleTest before Xlib, whose None and Bool macros break it.
#include "DesktopTest.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"

#include <X11/extensions/XTest.h>
#include <poll.h>

namespace relaypad::platform::x11::test {
namespace {

using ConnectionTest = DesktopTest;

bool BecomesReadable(int fd, int milliseconds = 5000) {
  pollfd readable{fd, POLLIN, 0};
  return poll(&readable, 1, milliseconds) == 1;
}

// An idle RelayPad sleeps on the connection: what the user does must wake it.
TEST_F(ConnectionTest, WakesOnPointerMotionButtonsAndActivation) {
  Display* user = desktop().display();
  connection().ProcessPendingEvents();
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  DesktopClient first = desktop().StartXterm({"-T", "first"});
  DesktopClient second = desktop().StartXterm({"-T", "second"});
  const std::vector<Case> cases{
      {"motion", [&] { XTestFakeRelativeMotionEvent(user, 3, 2, CurrentTime); }},
      {"button",
       [&] {
         XTestFakeButtonEvent(user, Button2, True, CurrentTime);
         XTestFakeButtonEvent(user, Button2, False, CurrentTime);
       }},
      {"activation", [&] { desktop().Activate(first.window); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection().ProcessPendingEvents();
    c.act();
    XSync(user, False);
    EXPECT_TRUE(connection().ProcessPendingEvents() || BecomesReadable(connection().Fd()));
  }
}

// A reply read from the socket brings the events sent before it into Xlib's queue: Fd() must still show them.
TEST_F(ConnectionTest, WakesForEventsThatAnOperationReadAlong) {
  Display* user = desktop().display();
  connection().ProcessPendingEvents();
  XTestFakeRelativeMotionEvent(user, 4, 4, CurrentTime);
  XSync(user, False);
  windows().GetCursorPos();
  EXPECT_TRUE(BecomesReadable(connection().Fd()));
  EXPECT_TRUE(connection().ProcessPendingEvents());
  EXPECT_FALSE(BecomesReadable(connection().Fd(), 0));
}

// A wait of the backend (an activation, a keystroke delivery) handles the user's input with its own events: the
// idle loop must still get its pass for it, or it keeps an old pointer position and misses a click.
TEST_F(ConnectionTest, WakesForPointerInputHandledWhileWaiting) {
  Display* user = desktop().display();
  const struct {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"motion", [&] { XTestFakeRelativeMotionEvent(user, 3, 2, CurrentTime); }},
      {"right click",
       [&] {
         XTestFakeButtonEvent(user, Button3, True, CurrentTime);
         XTestFakeButtonEvent(user, Button3, False, CurrentTime);
       }},
  };
  DesktopClient xterm = desktop().StartXterm({"-T", "under the pointer", "-geometry", "80x24+200+200"});
  XTestFakeMotionEvent(user, DefaultScreen(user), 400, 300, CurrentTime);
  XSync(user, False);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection().ProcessPendingEvents();
    c.act();
    XSync(user, False);
    connection().WaitForEvent([](const XEvent& event) { return event.type == GenericEvent; },
                              std::chrono::seconds(5));
    EXPECT_TRUE(BecomesReadable(connection().Fd()));
    connection().ProcessPendingEvents();
  }
  // Once the idle loop has had its pass, nothing more is owed.
  EXPECT_FALSE(BecomesReadable(connection().Fd(), 0));
}

TEST_F(ConnectionTest, PassesEventsToListenersUntilRemoved) {
  int seen = 0;
  const int id = connection().AddEventListener([&](XEvent&) { ++seen; });
  XTestFakeRelativeMotionEvent(desktop().display(), 1, 1, CurrentTime);
  XSync(desktop().display(), False);
  EXPECT_TRUE(connection().WaitForEvent([](const XEvent&) { return true; }, std::chrono::seconds(5)));
  EXPECT_GT(seen, 0);

  connection().RemoveEventListener(id);
  seen = 0;
  XTestFakeRelativeMotionEvent(desktop().display(), 1, 1, CurrentTime);
  XSync(desktop().display(), False);
  connection().WaitForEvent([](const XEvent&) { return true; }, std::chrono::seconds(5));
  EXPECT_EQ(seen, 0);
}

TEST_F(ConnectionTest, SurvivesErrorsOfRequestsOnWindowsThatDoNotExist) {
  Display* display = connection().display();
  const Window missing = 0x1FFFFFF0;
  ErrorTrap failing(display);
  XMapWindow(display, missing);
  XRaiseWindow(display, missing);
  EXPECT_TRUE(failing.Failed());
  ErrorTrap succeeding(display);
  XRaiseWindow(display, connection().root());
  EXPECT_FALSE(succeeding.Failed());
  EXPECT_FALSE(windows().IsWindow(missing));
  EXPECT_EQ(windows().GetWindowText(missing), "");
}

TEST(ConnectionLossTest, EndsTheProgramWithOneLineWhenTheServerGoesAway) {
  EXPECT_EXIT(
      {
        auto desktop = VirtualDesktop::Start(false);
        if (!desktop) std::_Exit(1);  // nothing to lose; the skip below reports it
        X11Connection connection(desktop->DisplayName());
        desktop.reset();
        XSync(connection.display(), False);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "connection to the X server was lost");
}

TEST(ConnectionOpenTest, ThrowsWhenTheDisplayCannotBeOpened) {
  EXPECT_THROW(X11Connection(":4095"), PlatformError);
}

}  // namespace
}  // namespace relaypad::platform::x11::test
