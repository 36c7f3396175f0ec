// The wayland backend's tests under the headless sway.
#pragma once

#include "CompositorTest.h"
#include "HeadlessSway.h"

namespace relaypad::platform::wayland::test {

class SwayTest : public CompositorTest<HeadlessSway> {
 protected:
  HeadlessSway& sway() { return compositor(); }
};

}  // namespace relaypad::platform::wayland::test
