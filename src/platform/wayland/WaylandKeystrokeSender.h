// The keystroke sender on Wayland: one virtual keyboard (zwp_virtual_keyboard_v1) for the program's life, given
// a keymap of RelayPad's own for each text (WaylandKeymap), so that every character, kana and emoji included, is
// one key. Wayland keeps the order of a client's messages, so a receiver that reads late still gets each text's
// keys after that text's keymap.
//
// A compositor disconnects a receiver whose unread keys pile up, so keys go out in paced bursts, each after a
// check that the receiver is still there and active and its process not stopped.
#pragma once

#include <string>

#include "platform/Platform.h"

struct zwp_virtual_keyboard_v1;

namespace relaypad::platform::wayland {

class WaylandConnection;

class WaylandKeystrokeSender final : public KeystrokeSender {
 public:
  // The connection must offer the virtual keyboard and a seat. `windows` tells whether the receiver is still
  // the active window. Throws PlatformError when the keyboard cannot be made.
  WaylandKeystrokeSender(WaylandConnection& connection, WindowSystem& windows);
  ~WaylandKeystrokeSender() override;

  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

 private:
  void UploadKeymap(const std::string& text);
  // Whether the receiver is still the active window, once the compositor has told everything up to now; while
  // its process `task` is stopped, waits (bounded) for it to run again.
  bool ReceiverReady(WindowHandle receiver, TaskHandle task);

  WaylandConnection& connection_;
  WindowSystem& windows_;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  std::string keymap_;  // the one uploaded last
};

}  // namespace relaypad::platform::wayland
