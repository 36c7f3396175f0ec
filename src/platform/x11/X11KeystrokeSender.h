// The keystroke sender on XTest: keys of the keyboard are typed as they are; every other character is bound to
// a spare keycode for the time of its batch.
#pragma once

#include "platform/Platform.h"

namespace relaypad::platform::x11 {

class X11Connection;

class X11KeystrokeSender final : public KeystrokeSender {
 public:
  // `windows` tells whether the receiver is still the active window.
  X11KeystrokeSender(X11Connection& connection, WindowSystem& windows);

  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

 private:
  X11Connection& connection_;
  WindowSystem& windows_;
};

}  // namespace relaypad::platform::x11
