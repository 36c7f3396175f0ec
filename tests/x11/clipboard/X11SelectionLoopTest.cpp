// The clipboard's selection loop on a private Xvfb.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would rename its names.
#include <gtest/gtest.h>

#include "platform/x11/X11SelectionLoop.h"

#include "../VirtualDesktop.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <atomic>
#include <memory>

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
  });
  EXPECT_TRUE(Eventually([&] { return handled.load(); }));
  loop.Stop();
  XCloseDisplay(other);
}

}  // namespace
}  // namespace relaypad::platform::x11::test
