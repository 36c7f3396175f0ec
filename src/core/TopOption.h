// Keeps the frame above other windows while the option `Top` is on.
#pragma once

#include <optional>

#include "platform/Platform.h"

namespace relaypad::core {

class TopOption {
 public:
  // Applies `top` to the frame when it differs from what was applied last, so a pass costs nothing otherwise.
  void Apply(platform::WindowSystem& windows, platform::WindowHandle frame, bool top);

 private:
  std::optional<bool> applied_;
  platform::WindowHandle appliedTo_ = 0;
};

}  // namespace relaypad::core
