#include "platform/QuitRequest.h"

#include <atomic>

namespace relaypad::platform {
namespace {

std::atomic<bool> requested{false};
// A signal handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void RequestQuit() noexcept { requested.store(true); }

bool QuitWasRequested() noexcept { return requested.load(); }

SendResult LostOrStopped() noexcept { return QuitWasRequested() ? SendResult::Stopped : SendResult::ReceiverLost; }

}  // namespace relaypad::platform
