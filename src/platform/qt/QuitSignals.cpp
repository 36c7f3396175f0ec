#include "platform/qt/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/Platform.h"
#include "platform/QuitRequest.h"

namespace relaypad::platform::qt {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGHUP, SIGINT};

// The handler can reach only what is global; one set of handlers serves the process.
int pipeEnds[2] = {-1, -1};
struct sigaction earlier[kQuitSignals.size()];

void OnQuitSignal(int) {
  const int savedErrno = errno;
  RequestQuit();
  const char note = 'q';
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &note, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals() {
  if (pipeEnds[0] >= 0) throw PlatformError("the quit signals are handled already");
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) throw PlatformError("cannot make the quit signals' pipe");
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
    sigaction(kQuitSignals[i], nullptr, &earlier[i]);
    // Ignored from the start, as nohup or a shell's background job does it: the user wants it ignored.
    if (earlier[i].sa_handler != SIG_IGN) sigaction(kQuitSignals[i], &action, nullptr);
  }
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) sigaction(kQuitSignals[i], &earlier[i], nullptr);
  for (int& end : pipeEnds) {
    close(end);
    end = -1;
  }
}

int QuitSignals::Fd() const { return pipeEnds[0]; }

void QuitSignals::Drain() {
  char notes[64];
  while (read(pipeEnds[0], notes, sizeof notes) > 0) {
  }
}

}  // namespace relaypad::platform::qt
