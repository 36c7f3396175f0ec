// The mouse a user moves over the desktop: a virtual pointer of the test's own on the compositor's seat, which
// also gives a seat without a physical mouse (CI) its pointer.
#pragma once

#include <cstdint>

#include "platform/Platform.h"
#include "platform/wayland/WaylandConnection.h"

struct wl_registry;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace relaypad::platform::wayland::test {

class TestPointer {
 public:
  // Throws std::runtime_error when the compositor offers no virtual pointer. `desktop` is the outputs' layout.
  TestPointer(WaylandConnection& connection, Rect desktop);
  TestPointer(const TestPointer&) = delete;
  TestPointer& operator=(const TestPointer&) = delete;
  ~TestPointer();

  // Each returns once the compositor has taken it in.
  void MoveTo(Point desktop);
  void Click(std::uint32_t button);  // a press and a release; the evdev code (BTN_LEFT, BTN_RIGHT)

 private:
  void Button(std::uint32_t button, bool down);

  WaylandConnection& connection_;
  Rect desktop_;
  wl_registry* registry_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

}  // namespace relaypad::platform::wayland::test
