// The keystroke sender on XTest: keys of the keyboard are typed as they are; every other character is bound to
// a spare keycode, and the bindings stay for later texts until RelayPad ends.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/x11/X11UnreadKeys.h"

namespace relaypad::platform::x11 {

class X11Connection;
class HeldModifiers;
class KeyboardMap;
class SpareKeys;

class X11KeystrokeSender final : public KeystrokeSender {
 public:
  // `windows` tells whether the receiver is still the active window. Puts back what an earlier run that was
  // killed left bound on spare keys.
  X11KeystrokeSender(X11Connection& connection, WindowSystem& windows);
  // Puts the keyboard map back, once the receivers have handled the keys typed with it (bounded).
  ~X11KeystrokeSender() override;

  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

 private:
  // Presses again what the user still holds, once the command that typed has ended.
  void PressHeldModifiersAgain();

  X11Connection& connection_;
  WindowSystem& windows_;
  std::unique_ptr<KeyboardMap> keyboard_;  // read at the first text
  std::uint64_t seenChanges_ = 0;          // the connection's count of keyboard-map changes it follows
  std::unique_ptr<SpareKeys> spare_;
  UnreadKeys unread_;
  // The modifiers the user held when a delivery began stay released for all its pieces: pressed again between
  // them, they would reach the receiver as taps.
  std::unique_ptr<HeldModifiers> held_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the work deferred to the connection
};

}  // namespace relaypad::platform::x11
