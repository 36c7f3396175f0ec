// A window that gets keys from the window system is the active one for the forms' key handling.
//
// On Wayland the compositor gives a window the keyboard, and sends it keys, before Qt takes the window for
// active: a round trip later, or, when the window was deactivated and activated again at once, not at all
// (Qt 6.4 leaves the window deactivated). Qt hands such a key to the window's focus widget but matches access
// keys and shortcuts against the window it holds active, none or another: an Alt+S pressed the moment the
// frame comes up is lost.
#pragma once

#include <QObject>

namespace relaypad::platform::qt {

class KeyedWindowActive final : public QObject {
 public:
  // Watches every window of the running application.
  KeyedWindowActive();
  ~KeyedWindowActive() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace relaypad::platform::qt
