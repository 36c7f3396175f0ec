// SIGTERM, SIGHUP and SIGINT (a logout, the service manager, a closed terminal, Ctrl+C) ask the run to end
// instead of ending the process where it stands: the handler marks the quit request (QuitRequest.h) and writes
// to a pipe, whose read end wakes the event loop wherever it waits.
#pragma once

namespace relaypad::platform::qt {

class QuitSignals {
 public:
  // Installs the handlers, except for a signal ignored at the start; throws PlatformError when it cannot.
  QuitSignals();
  // Puts the earlier handlers back.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Readable once a signal came.
  int Fd() const;
  // Takes what made Fd() readable.
  void Drain();
};

}  // namespace relaypad::platform::qt
