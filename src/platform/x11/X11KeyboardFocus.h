// Where typed keys go: the checks before each batch of keys, and the focus's fall-back while typing.
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

class X11Connection;

// Whether keys typed now reach the receiver's top-level window: a window in it holds the input focus (or the
// pointer, where the focus follows it) and no client holds the keyboard grabbed.
bool KeysReachReceiver(X11Connection& connection, Window receiver);

// While it lives, the input focus falls to no window when its window closes, instead of to the window under the
// pointer (the usual fall-back), which would get the keys still on their way. The fall-back is set back after.
class FocusFallbackGuard {
 public:
  explicit FocusFallbackGuard(Display* display);
  FocusFallbackGuard(const FocusFallbackGuard&) = delete;
  FocusFallbackGuard& operator=(const FocusFallbackGuard&) = delete;
  ~FocusFallbackGuard();

 private:
  Display* display_;
  Window focus_ = None;
  int revertTo_ = RevertToPointerRoot;
};

}  // namespace relaypad::platform::x11
