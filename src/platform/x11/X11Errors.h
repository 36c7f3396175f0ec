// X errors as values: no X error ends RelayPad, and losing the server ends it with one line on stderr, after
// the last words (LastWords.h).
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

// Installs RelayPad's Xlib error handlers. Toolkits install handlers of their own, so every user of the
// handlers calls this again before it relies on them; it is cheap and idempotent.
void InstallErrorHandlers();

// Drops what was recorded for a display that is being closed (its pointer may be reused).
void ForgetErrors(Display* display);

// Notes the X errors caused by the requests made on `display` while it lives.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; whether one made since the trap was set failed.
  bool Failed();

 private:
  Display* display_;
  unsigned long firstSerial_;
};

}  // namespace relaypad::platform::x11
