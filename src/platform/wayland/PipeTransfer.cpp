/*
 * Moves bytes through a non-blocking descriptor: each Step goes on until the pipe would block, the
 * data ends or an error or the limit stops it. Step is to be called again, when poll reports
 * events() or the deadline comes, as long as it returns Going.
 */
#include "platform/wayland/PipeTransfer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace relaypad::platform::wayland {

PipeTransfer::PipeTransfer(UniqueFd fd, Clock::time_point deadline) : fd_(std::move(fd)), deadline_(deadline) {
  fcntl(fd_.get(), F_SETFL, fcntl(fd_.get(), F_GETFL) | O_NONBLOCK);
}

PipeTransfer PipeTransfer::Reading(UniqueFd fd, std::size_t limit, Clock::time_point deadline) {
  PipeTransfer transfer(std::move(fd), deadline);
  transfer.limit_ = limit;
  return transfer;
}

PipeTransfer PipeTransfer::Writing(UniqueFd fd, std::shared_ptr<const std::string> bytes,
                                   Clock::time_point deadline) {
  PipeTransfer transfer(std::move(fd), deadline);
  transfer.writing_ = true;
  transfer.written_ = std::move(bytes);
  return transfer;
}

short PipeTransfer::events() const { return writing_ ? POLLOUT : POLLIN; }

PipeTransfer::Progress PipeTransfer::Step() {
  char buffer[65536];
  for (;;) {
    // Empty text is done before any write.
    if (writing_ && offset_ == written_->size()) return Progress::Done;
    const ssize_t moved = writing_ ? write(fd_.get(), written_->data() + offset_, written_->size() - offset_)
                                   : read(fd_.get(), buffer, sizeof buffer);
    if (moved < 0 && errno == EINTR) continue;
    // The deadline counts only when nothing can move, so a late transfer still finishes if its
    // bytes are ready.
    if (moved < 0 && errno == EAGAIN) return Clock::now() >= deadline_ ? Progress::Failed : Progress::Going;
    if (moved < 0) return Progress::Failed;  // EPIPE included: the reader went away
    if (writing_) {
      offset_ += static_cast<std::size_t>(moved);
      continue;
    }
    if (moved == 0) return Progress::Done;
    // Tested before appending, so read_ never outgrows the limit: with limit 10 and 8 held, 2 more
    // fit and 3 are TooLarge.
    if (read_.size() + static_cast<std::size_t>(moved) > limit_) return Progress::TooLarge;
    read_.append(buffer, static_cast<std::size_t>(moved));
  }
}

}  // namespace relaypad::platform::wayland
