/*
 * Runs a program with its standard streams bound to files in a temporary folder, so its output can
 * be read at any time and no full pipe can block it. The constructor writes the input before it
 * forks. Wait and Kill both reap the child and share a flag, so a pid already given back to the
 * system is never waited for or signalled again. The destructor kills first and then removes the
 * folder.
 */
#include "ChildProcess.h"

#include "../VirtualDesktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace relaypad::platform::x11::test {

namespace {

std::string MakeFolder() {
  // mkdtemp writes the final name over the six X's, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "relaypad-clip-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& display,
                           std::string_view input)
    : folder_(MakeFolder()) {
  const std::string inputPath = folder_ + "/stdin";
  const std::string outputPath = folder_ + "/stdout";
  const std::string errorPath = folder_ + "/stderr";
  std::ofstream(inputPath, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));

  // Everything the child needs is prepared before fork: only async-signal-safe calls may follow it.
  std::vector<std::string> environment{"DISPLAY=" + display};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Leaves out the inherited DISPLAY, which would otherwise stand beside the one set above.
    if (std::string_view(*entry).substr(0, 8) != "DISPLAY=") environment.emplace_back(*entry);
  }
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  // The pointers are taken once `environment` is complete, as further growth could move its
  // strings.
  for (auto& entry : environment) env.push_back(entry.data());
  env.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Has the kernel kill the child if the test program dies without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = open(inputPath.c_str(), O_RDONLY);
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Exit code 126 means the streams could not be set up, 127 that the program could not be
    // started.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  Kill();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  Eventually(
      [&] {
        if (reaped_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        reaped_ = true;
        // A child ended by a signal leaves the code empty.
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        return true;
      },
      timeout);
  return exitCode_;
}

void ChildProcess::Kill() {
  if (reaped_) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait is short; it also keeps a zombie from staying
  // behind.
  waitpid(pid_, nullptr, 0);
  reaped_ = true;
}

std::string ChildProcess::Output() const {
  std::ifstream file(folder_ + "/stdout", std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool ProgramExists(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace relaypad::platform::x11::test
