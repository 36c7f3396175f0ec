// One clipboard transfer through a pipe, read to its end or written whole a piece at a time, so that a slow or
// stalled program at the other end never holds the loop that serves every other transfer.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/wayland/UniqueFd.h"

namespace relaypad::platform::wayland {

class PipeTransfer {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Progress { Going, Done, Failed, TooLarge };

  // Reads `fd` until its end, taking at most `limit` bytes (more is TooLarge).
  static PipeTransfer Reading(UniqueFd fd, std::size_t limit, Clock::time_point deadline);
  // Writes all of `bytes` into `fd`, then closes it.
  static PipeTransfer Writing(UniqueFd fd, std::shared_ptr<const std::string> bytes, Clock::time_point deadline);

  int fd() const { return fd_.get(); }
  short events() const;  // for poll()
  Clock::time_point deadline() const { return deadline_; }
  // Moves on as far as the pipe allows now; Failed also once the deadline has passed.
  Progress Step();
  // What was read.
  std::string& bytes() { return read_; }

 private:
  PipeTransfer(UniqueFd fd, Clock::time_point deadline);

  UniqueFd fd_;
  Clock::time_point deadline_;
  bool writing_ = false;
  std::size_t limit_ = 0;
  std::string read_;
  std::shared_ptr<const std::string> written_;
  std::size_t offset_ = 0;
};

}  // namespace relaypad::platform::wayland
