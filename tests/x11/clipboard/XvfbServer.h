// A private Xvfb for the tests of this folder, started once and ended with the test program.
#pragma once

#include <string>

namespace relaypad::platform::x11::test {

// The display name of the private server (":N"); "" when Xvfb is missing or did not start.
const std::string& PrivateDisplay();

}  // namespace relaypad::platform::x11::test
