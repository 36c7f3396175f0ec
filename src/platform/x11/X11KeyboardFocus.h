// Where typed keys go: the checks before each batch of keys, and the focus's fall-back while typing.
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

class X11Connection;

// Whether keys typed now reach the receiver's top-level window: a window in it holds the input focus (or the
// pointer, where the focus follows it) and no client holds the keyboard grabbed. Asked before every batch of
// keys, so it remembers the windows found inside the receiver.
class KeyboardCheck {
 public:
  KeyboardCheck(X11Connection& connection, Window receiver);

  bool KeysReachReceiver();

 private:
  bool Inside(Window window);

  X11Connection& connection_;
  Window receiver_;
  Window receiverTop_ = None;  // read when first needed
  Window lastInside_ = None;
};

// Whether the active window may have changed since it was last read: the window manager names it in a root
// property, so only a change of that property (or of the manager's own), or a top-level window coming or going,
// can change the answer. Events up to the latest reply count once handled (X11Connection::HandlePendingEvents).
class ActivationWatch {
 public:
  explicit ActivationWatch(X11Connection& connection);
  ActivationWatch(const ActivationWatch&) = delete;
  ActivationWatch& operator=(const ActivationWatch&) = delete;
  ~ActivationWatch();

  // Whether a change was announced since the previous call (the first call: true); forgets it.
  bool TakeChange();

 private:
  X11Connection& connection_;
  int listener_;
  bool changed_ = true;
};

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
