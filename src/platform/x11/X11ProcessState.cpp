#include "platform/x11/X11ProcessState.h"

#include <fstream>
#include <iterator>
#include <string>

namespace relaypad::platform::x11 {

bool IsProcessStopped(std::uint64_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // "pid (name) state ...": the name may hold parentheses and spaces, so the state follows the last ')'.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
  const char state = line[nameEnd + 2];
  return state == 'T' || state == 't';
}

}  // namespace relaypad::platform::x11
