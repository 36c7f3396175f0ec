// The pointer, the window under it and the right button on Wayland, as the forms' own windows tell them.
#include "SwayTest.h"

namespace relaypad::platform::wayland::test {
namespace {

class WaylandOwnPointerTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped()) return;
    // A connection of its own: one connection's window list is followed by one window system.
    connection_ = std::make_unique<WaylandConnection>(sway().DisplayName());
    told_ = std::make_unique<WaylandWindowSystem>(*connection_, "", "", [this] { return pointer; });
  }
  void TearDown() override {
    told_.reset();
    connection_.reset();
    SwayTest::TearDown();
  }
  WaylandWindowSystem& told() { return *told_; }

  OwnPointer pointer;

 private:
  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<WaylandWindowSystem> told_;
};

TEST_F(WaylandOwnPointerTest, ThePointerIsKnownOnlyOverRelayPadsOwnWindows) {
  constexpr WindowHandle kFrame = 7;
  pointer = {.window = kFrame, .screen = {120, 45}};
  EXPECT_EQ(told().GetCursorPos(), (Point{120, 45}));
  EXPECT_EQ(told().WindowFromPoint({120, 45}), kFrame);
  // Any other point may lie over another program's window, which nothing tells.
  EXPECT_EQ(told().WindowFromPoint({121, 45}), told().GetDesktopHwnd());

  // Left for another program: its last position there must not count as over RelayPad.
  pointer.window = 0;
  EXPECT_EQ(told().GetCursorPos(), (Point{0, 0}));
  EXPECT_EQ(told().WindowFromPoint({120, 45}), told().GetDesktopHwnd());
  EXPECT_EQ(told().WindowFromPoint({0, 0}), told().GetDesktopHwnd());
}

TEST_F(WaylandOwnPointerTest, TheRightButtonIsDownWhileHeldAndPressedOncePerPress) {
  const struct {
    const char* step;
    bool down;
    std::uint64_t presses;
    int expected;
  } steps[] = {
      {"never pressed", false, 0, 0},
      {"pressed", true, 1, kKeyDown | kKeyPressedSince},
      {"still held", true, 1, kKeyDown},
      {"released", false, 1, 0},
      {"pressed and released between two readings", false, 2, kKeyPressedSince},
      {"read again", false, 2, 0},
      {"pressed twice between two readings", true, 4, kKeyDown | kKeyPressedSince},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    pointer.rightDown = step.down;
    pointer.rightPresses = step.presses;
    EXPECT_EQ(told().GetAsyncKeyState(kVkRightButton), step.expected);
    // Nothing tells Shift outside a key's own event.
    EXPECT_EQ(told().GetAsyncKeyState(kVkShift), 0);
  }
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
