// A private sway for the wayland backend's tests: headless, without Xwayland, run as an unprivileged user when
// the tests run as root (sway refuses root).
#pragma once

#include <memory>

#include "HeadlessCompositor.h"

namespace relaypad::platform::wayland::test {

class HeadlessSway final : public HeadlessCompositor {
 public:
  // Starts sway; nullptr when sway is not installed. Throws std::runtime_error when it does not come up.
  static std::unique_ptr<HeadlessSway> Start();

 private:
  HeadlessSway() : HeadlessCompositor("sway", "wayland-1") {}
};

}  // namespace relaypad::platform::wayland::test
