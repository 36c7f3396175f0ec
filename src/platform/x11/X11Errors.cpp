#include "platform/x11/X11Errors.h"

#include <unistd.h>

#include <unordered_map>

namespace relaypad::platform::x11 {
namespace {

// The serial of the last failed request per display. One thread uses Xlib, so no lock.
std::unordered_map<Display*, unsigned long>& LastErrorSerials() {
  static std::unordered_map<Display*, unsigned long> serials;
  return serials;
}

int RecordError(Display* display, XErrorEvent* error) {
  unsigned long& last = LastErrorSerials()[display];
  if (error->serial > last) last = error->serial;
  return 0;
}

int ExitOnLostServer(Display*) {
  static constexpr char kMessage[] = "relaypad: the connection to the X server was lost\n";
  // Only async-signal-safe calls: Xlib's state is broken here, and destructors could touch it.
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

}  // namespace

void InstallErrorHandlers() {
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(ExitOnLostServer);
}

void ForgetErrors(Display* display) { LastErrorSerials().erase(display); }

ErrorTrap::ErrorTrap(Display* display) : display_(display), firstSerial_(NextRequest(display)) {
  InstallErrorHandlers();
  // No request of this connection has that serial yet: the record is of a closed one that had the same address.
  auto& serials = LastErrorSerials();
  if (auto found = serials.find(display); found != serials.end() && found->second >= firstSerial_) {
    serials.erase(found);
  }
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  auto found = LastErrorSerials().find(display_);
  return found != LastErrorSerials().end() && found->second >= firstSerial_;
}

}  // namespace relaypad::platform::x11
