/*
 * Drives a virtual pointer made through a manager that the constructor finds in its own listing of
 * the compositor's globals. Moves are given in desktop coordinates and sent relative to the
 * desktop's top left corner. A move, a press and a release are each closed by a frame and a
 * roundtrip, so they reach the compositor in the order of the calls.
 */
#include "TestPointer.h"

#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/wayland/virtual-pointer-client.h"

namespace relaypad::platform::wayland::test {
namespace {

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Runs during the constructor's roundtrip; data is the address of manager_, which stays null if
// the interface is not announced.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) != 0) return;
  *static_cast<zwlr_virtual_pointer_manager_v1**>(data) = static_cast<zwlr_virtual_pointer_manager_v1*>(
      wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

}  // namespace

TestPointer::TestPointer(WaylandConnection& connection, Rect desktop)
    : connection_(connection), desktop_(desktop) {
  registry_ = wl_display_get_registry(connection.display());
  wl_registry_add_listener(registry_, &kRegistryListener, &manager_);
  connection_.Roundtrip();
  if (manager_ == nullptr) throw std::runtime_error("the compositor offers no virtual pointer");
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, connection.seat());
  connection_.Roundtrip();
}

TestPointer::~TestPointer() {
  if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
  // The manager has no destructor request in version 1.
  if (manager_ != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
  wl_registry_destroy(registry_);
  connection_.Flush();
}

void TestPointer::MoveTo(Point desktop) {
  // Position and extent are unsigned, so the desktop's origin is subtracted first: on a desktop
  // from -1920 to 1920, x = 0 goes out as 1920 of 3840, the middle. A point left of or above the
  // desktop would wrap to a huge value.
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, NowMs(), static_cast<std::uint32_t>(desktop.x - desktop_.left),
                                          static_cast<std::uint32_t>(desktop.y - desktop_.top),
                                          static_cast<std::uint32_t>(desktop_.Width()),
                                          static_cast<std::uint32_t>(desktop_.Height()));
  // The frame marks the end of events that belong together.
  zwlr_virtual_pointer_v1_frame(pointer_);
  connection_.Roundtrip();
}

void TestPointer::Click(std::uint32_t button) {
  // Press and release go in separate frames, each with its own roundtrip, so the press has been
  // handled before the release is sent.
  Button(button, true);
  Button(button, false);
}

void TestPointer::Button(std::uint32_t button, bool down) {
  zwlr_virtual_pointer_v1_button(pointer_, NowMs(), button,
                                 down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  connection_.Roundtrip();
}

}  // namespace relaypad::platform::wayland::test
