// A program the tests start on the private display: its input from a file, its output into a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relaypad::platform::x11::test {

class ChildProcess {
 public:
  // Starts argv[0] (looked up in PATH) with DISPLAY=display; `input` is what it reads on stdin.
  ChildProcess(const std::vector<std::string>& argv, const std::string& display, std::string_view input = {});
  ~ChildProcess();  // kills it if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit code once it has ended within the timeout; nullopt while it runs or when it was killed.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Kill();
  // Everything it has written to stdout so far.
  std::string Output() const;

 private:
  std::string folder_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::optional<int> exitCode_;
};

// Whether `program` is found in PATH.
bool ProgramExists(const std::string& program);

}  // namespace relaypad::platform::x11::test
