// The keys a user presses on RelayPad, access keys and arrows, from a virtual keyboard of the test's own on the
// compositor's seat.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wayland/WaylandConnection.h"

struct zwp_virtual_keyboard_v1;

namespace relaypad::platform::wayland::test {

class TestKeyboard {
 public:
  // The connection must offer the virtual keyboard and a seat.
  explicit TestKeyboard(WaylandConnection& connection);
  TestKeyboard(const TestKeyboard&) = delete;
  TestKeyboard& operator=(const TestKeyboard&) = delete;
  ~TestKeyboard();

  // Presses and releases the key of the keysym ("Down", "Home", "w", ...) with the modifiers (WaylandKeymap's
  // masks) held, and returns once the compositor has passed it on to the focused window.
  void Press(const std::string& keysym, std::uint32_t modifiers = 0);

 private:
  WaylandConnection& connection_;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace relaypad::platform::wayland::test
