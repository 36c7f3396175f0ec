#include "platform/x11/X11Errors.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <unordered_map>

#include "platform/LastWords.h"

namespace relaypad::platform::x11 {
namespace {

// The serial of the last failed request per display. Connections may live in threads of their own (the
// clipboard's does), and a handler runs in the thread that reads the error.
std::mutex serialsLock;
std::unordered_map<Display*, unsigned long> lastErrorSerials;

int RecordError(Display* display, XErrorEvent* error) {
  const std::lock_guard lock(serialsLock);
  unsigned long& last = lastErrorSerials[display];
  if (error->serial > last) last = error->serial;
  return 0;
}

int ExitOnLostServer(Display*) {
  static constexpr char kMessage[] = "relaypad: the connection to the X server was lost\n";
  // Every connection loses the server at once, each in its own thread: the first reports it and ends the
  // process, the others wait for that end.
  static std::atomic_flag reported = ATOMIC_FLAG_INIT;
  if (reported.test_and_set()) {
    for (;;) pause();
  }
  // No destructors and no exit handlers: Xlib's state is broken here, and they could touch it. The last words
  // (the settings) do not.
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  SayLastWords();
  _exit(1);
}

}  // namespace

void InitXlibThreads() {
  static const bool initialized = XInitThreads() != 0;
  if (!initialized) throw PlatformError("Xlib cannot serve threads");
}

void InstallErrorHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ExitOnLostServer);
    // A write to a server that has gone would end the process by SIGPIPE, without a word and before the handler
    // above saved the settings; as an error the write reaches that handler.
    std::signal(SIGPIPE, SIG_IGN);
  });
}

void ForgetErrors(Display* display) {
  const std::lock_guard lock(serialsLock);
  lastErrorSerials.erase(display);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), firstSerial_(NextRequest(display)) {
  // No request of this connection has that serial yet: the record is of a closed one that had the same address.
  const std::lock_guard lock(serialsLock);
  if (auto found = lastErrorSerials.find(display);
      found != lastErrorSerials.end() && found->second >= firstSerial_) {
    lastErrorSerials.erase(found);
  }
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  const std::lock_guard lock(serialsLock);
  auto found = lastErrorSerials.find(display_);
  return found != lastErrorSerials.end() && found->second >= firstSerial_;
}

}  // namespace relaypad::platform::x11
