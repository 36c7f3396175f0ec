#include "XvfbServer.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace relaypad::platform::x11::test {

namespace {

constexpr int kStartTimeoutMs = 10'000;

class XvfbServer {
 public:
  XvfbServer() {
    if (!ProgramExists("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string displayFd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 2);
      // Xvfb picks a free display number and writes it to the pipe once it accepts clients. Without -noreset
      // it resets whenever its last client leaves, and refuses the connections that come meanwhile.
      execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    char byte = 0;
    while (pid_ > 0 && poll(&reader, 1, kStartTimeoutMs) > 0 && read(fds[0], &byte, 1) == 1 && byte != '\n') {
      number.push_back(byte);
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace

const std::string& PrivateDisplay() {
  static const XvfbServer server;
  return server.display();
}

}  // namespace relaypad::platform::x11::test
