// The keystroke sender on KWin, which offers no virtual keyboard: its fake input (org_kde_kwin_fake_input)
// presses keys of the user's layout only, which cannot type every character. So only the keys that are the same
// on every layout go out as keys (the paste key, Shift+Insert), and every run of text goes as one paste of its
// own through the clipboard, whose content is put back after it.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace relaypad::platform {
struct KeyStroke;
}

namespace relaypad::platform::wayland {

class WaylandConnection;

class FakeInputKeystrokeSender final : public KeystrokeSender {
 public:
  // The connection must offer fake input. `windows` tells whether the receiver is still the active window and
  // its process; `clipboard` carries the texts. Throws PlatformError when there is no fake input.
  FakeInputKeystrokeSender(WaylandConnection& connection, WindowSystem& windows, Clipboard& clipboard);

  // As KeystrokeSender says; a text's paste that the receiver did not fetch in time is PasteNotFetched. Keys
  // with Ctrl or Alt other than Insert cannot be typed: a PlatformError.
  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

 private:
  // Presses the Insert key with the stroke's modifiers into the receiver while it is active.
  SendResult PressInsert(WindowHandle receiver, const KeyStroke& stroke);
  // Offers the text (engine form), presses Shift+Insert, waits for the fetch and puts the clipboard back.
  SendResult Paste(WindowHandle receiver, const std::string& text);

  WaylandConnection& connection_;
  WindowSystem& windows_;
  Clipboard& clipboard_;
};

}  // namespace relaypad::platform::wayland
