// A private KWin for the wayland backend's tests: `kwin_wayland --virtual` on a session bus of its own, without
// Xwayland. KWin shows its window list and fake input only to programs that a desktop entry names: the test
// program and the ones given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HeadlessCompositor.h"

namespace relaypad::platform::wayland::test {

class HeadlessKWin final : public HeadlessCompositor {
 public:
  // Starts KWin; nullptr when KWin is not installed. Throws std::runtime_error when it does not come up.
  static std::unique_ptr<HeadlessKWin> Start(const std::vector<std::string>& programs = {});

 private:
  HeadlessKWin() : HeadlessCompositor("kwin", "kwin-1") {}
};

}  // namespace relaypad::platform::wayland::test
