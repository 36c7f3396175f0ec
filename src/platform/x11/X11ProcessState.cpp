#include "platform/x11/X11ProcessState.h"

#include <fstream>
#include <iterator>
#include <string>

namespace relaypad::platform::x11 {

namespace {

// The state letter of /proc/PID/stat, or 0 when there is no such process.
char ProcessState(std::uint64_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // "pid (name) state ...": the name may hold parentheses and spaces, so the state follows the last ')'.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return 0;
  return line[nameEnd + 2];
}

}  // namespace

bool IsProcessStopped(std::uint64_t pid) {
  const char state = ProcessState(pid);
  return state == 'T' || state == 't';
}

bool IsProcessGone(std::uint64_t pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

}  // namespace relaypad::platform::x11
