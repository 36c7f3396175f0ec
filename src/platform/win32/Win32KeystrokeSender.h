// The keystroke sender on SendInput: characters as Unicode packets (so every character arrives whatever the
// keyboard layout), Enter and Insert as their keys, modifiers as the keys that hold them.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/KeyInputs.h"

namespace relaypad::platform::win32 {

class Win32KeystrokeSender final : public KeystrokeSender {
 public:
  // `windows` tells whether the receiver is still the active window; `send` puts the events into the input
  // stream.
  explicit Win32KeystrokeSender(WindowSystem& windows, InputSink send = SendToInputStream);

  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

 private:
  WindowSystem& windows_;
  InputSink send_;
  // The receiver that stopped answering during the previous call; 0 when it answered.
  WindowHandle silentReceiver_ = 0;
};

}  // namespace relaypad::platform::win32
