// The clipboard's selection loop on a private Xvfb.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would rename its names.
#include <gtest/gtest.h>

#include "platform/x11/X11SelectionLoop.h"

#include "../VirtualDesktop.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace relaypad::platform::x11::test {
namespace {

const VirtualDesktop* Desktop() {
  static const std::unique_ptr<VirtualDesktop> desktop = VirtualDesktop::Start(false);
  return desktop.get();
}

TEST(X11SelectionLoopTest, HandlesAnEventThatArrivesAsItGoesToSleep) {
  if (Desktop() == nullptr) GTEST_SKIP() << "Xvfb is not available";
  Display* other = XOpenDisplay(Desktop()->DisplayName().c_str());
  ASSERT_NE(other, nullptr);
  X11SelectionLoop loop(Desktop()->DisplayName());
  XSync(loop.display(), False);
  const Window window = loop.window();
  const Atom probe = XInternAtom(other, "RELAYPAD_TEST", False);
  std::atomic<bool> handled = false;
  bool sent = false;
  loop.Start({
      .event =
          [&](const XEvent& event) {
            if (event.type == PropertyNotify && event.xproperty.atom == probe) handled = true;
          },
      .idle = [] {},
      .timer = [](X11SelectionLoop::Clock::time_point) {},
      // Asked for just before the loop sleeps: the event waits on the connection, unread, as it does.
      .nextTimer =
          [&] {
            if (!sent) {
              sent = true;
              static const unsigned char kNothing = 0;
              XChangeProperty(other, window, probe, XA_INTEGER, 8, PropModeReplace, &kNothing, 0);
              XSync(other, False);
              pollfd arrived{ConnectionNumber(loop.display()), POLLIN, 0};
              poll(&arrived, 1, 5000);
            }
            return X11SelectionLoop::Clock::time_point::max();
          },
      .failed = [](std::string_view) {},
  });
  EXPECT_TRUE(Eventually([&] { return handled.load(); }));
  loop.Stop();
  XCloseDisplay(other);
}

// A handler that throws outside a Call() (a bad_alloc on a huge text, say) is reported, and the loop serves on.
TEST(X11SelectionLoopTest, ReportsAThrowingHandlerAndGoesOn) {
  if (Desktop() == nullptr) GTEST_SKIP() << "Xvfb is not available";
  X11SelectionLoop loop(Desktop()->DisplayName());
  std::atomic<int> idles = 0;
  std::atomic<bool> timerThrew = false;
  std::mutex lock;
  std::vector<std::string> failures;
  loop.Start({
      .event = [](const XEvent&) {},
      .idle =
          [&] {
            if (++idles == 1) throw std::bad_alloc();
          },
      .timer =
          [&](X11SelectionLoop::Clock::time_point) {
            if (idles > 0 && !timerThrew.exchange(true)) throw std::runtime_error("timer");
          },
      .nextTimer = [] { return X11SelectionLoop::Clock::time_point::max(); },
      .failed =
          [&](std::string_view what) {
            const std::lock_guard hold(lock);
            failures.emplace_back(what);
          },
  });
  EXPECT_EQ(loop.Call([] { return 7; }), 7);
  EXPECT_TRUE(Eventually([&] {
    const std::lock_guard hold(lock);
    return failures.size() == 2;
  }));
  EXPECT_EQ(loop.Call([] { return 8; }), 8);
  loop.Stop();
  EXPECT_EQ(failures, (std::vector<std::string>{std::bad_alloc().what(), "timer"}));
}

}  // namespace
}  // namespace relaypad::platform::x11::test
