// X errors as values: no X error ends RelayPad, and losing the server ends it with one line on stderr, after
// the last words (LastWords.h).
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

// Makes Xlib safe for connections used by several threads. Called first, before any display opens (a toolkit's
// included); later calls do nothing. Throws PlatformError when Xlib cannot.
void InitXlibThreads();

// Installs RelayPad's Xlib error handlers, once for the process; later calls do nothing. A toolkit installs its
// own as it opens its display, so this comes after the toolkit's start: each connection of the backend calls it
// as it opens.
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
