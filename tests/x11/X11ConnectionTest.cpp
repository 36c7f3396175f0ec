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

// How many raw pointer events the connection has handled once the server has processed what the user did.
int RawEventsAfter(X11Connection& connection, Display* user, const std::function<void()>& act) {
  int seen = 0;
  const int id = connection.AddEventListener([&](XEvent& event) { seen += event.type == GenericEvent; });
  act();
  XSync(user, False);
  XSync(connection.display(), False);  // its reply comes after every event the server sent before it
  connection.ProcessPendingEvents();
  connection.RemoveEventListener(id);
  return seen;
}

// The desktop's own events (openbox settling after its start, the end of an earlier test's window) make a
// sample due as any other event does: the cases start once the desktop has been quiet for a moment.
void WaitUntilQuiet(X11Connection& connection) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline &&
         (connection.ProcessPendingEvents() || BecomesReadable(connection.Fd(), 300))) {
  }
}

// A moving pointer wakes RelayPad hundreds of times a second; the mouse task samples it at a bounded rate. An
// interval no test can outlast shows what is put off, whatever the machine's load.
TEST_F(ConnectionTest, PutsOffPointerSamplesWhileOnlyMotionComes) {
  Display* user = desktop().display();
  DesktopClient xterm;  // started by its case: the window manager's work for it is then part of that case
  const struct {
    const char* name;
    std::function<void()> act;
    bool due;
  } cases[] = {
      {"nothing", [] {}, false},
      {"motion", [&] { XTestFakeRelativeMotionEvent(user, 3, 2, CurrentTime); }, false},
      {"right click",
       [&] {
         XTestFakeButtonEvent(user, Button3, True, CurrentTime);
         XTestFakeButtonEvent(user, Button3, False, CurrentTime);
       },
       true},
      {"a window opens and is activated",
       [&] {
         xterm = desktop().StartXterm({"-T", "activated"});
         desktop().Activate(xterm.window);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    X11Connection connection(desktop().DisplayName(), std::chrono::hours(1));
    WaitUntilQuiet(connection);
    EXPECT_TRUE(connection.PointerSampleDue());
    RawEventsAfter(connection, user, c.act);
    EXPECT_EQ(connection.PointerSampleDue(), c.due);
  }
}

TEST_F(ConnectionTest, AClickWhileASampleIsPutOffMakesItDueAtOnce) {
  Display* user = desktop().display();
  DesktopClient xterm = desktop().StartXterm({"-T", "clicked", "-geometry", "80x24+200+200"});
  XTestFakeMotionEvent(user, DefaultScreen(user), 400, 300, CurrentTime);  // not the manager's root menu
  XSync(user, False);
  X11Connection connection(desktop().DisplayName(), std::chrono::hours(1));
  WaitUntilQuiet(connection);
  ASSERT_TRUE(connection.PointerSampleDue());
  RawEventsAfter(connection, user, [&] { XTestFakeRelativeMotionEvent(user, 2, 1, CurrentTime); });
  ASSERT_FALSE(connection.PointerSampleDue());
  XSync(connection.display(), False);  // motion deselected before the click: the buttons must stay selected
  EXPECT_GT(RawEventsAfter(connection, user,
                           [&] {
                             XTestFakeButtonEvent(user, Button3, True, CurrentTime);
                             XTestFakeButtonEvent(user, Button3, False, CurrentTime);
                           }),
            0);
  EXPECT_TRUE(connection.PointerSampleDue());
  EXPECT_TRUE(connection.TakeRightButtonPressed());
}

TEST_F(ConnectionTest, MotionWhileASampleIsPutOffDoesNotWakeButTheSampleComes) {
  Display* user = desktop().display();
  const auto move = [&] { XTestFakeRelativeMotionEvent(user, 2, 1, CurrentTime); };
  X11Connection connection(desktop().DisplayName(), std::chrono::milliseconds(50));
  WaitUntilQuiet(connection);
  ASSERT_TRUE(connection.PointerSampleDue());
  EXPECT_GT(RawEventsAfter(connection, user, move), 0);
  if (connection.PointerSampleDue()) GTEST_SKIP() << "the machine took longer than the interval";
  // The change of selection is only sent: the server may handle the user's next move before it. (The program's
  // sample follows it with a round trip of its own.)
  XSync(connection.display(), False);
  EXPECT_EQ(RawEventsAfter(connection, user, move), 0);
  // The sample owed to the last motion wakes the loop without any further input.
  ASSERT_TRUE(BecomesReadable(connection.Fd()));
  connection.ProcessPendingEvents();
  EXPECT_TRUE(connection.PointerSampleDue());
  XSync(connection.display(), False);
  EXPECT_GT(RawEventsAfter(connection, user, move), 0);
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
