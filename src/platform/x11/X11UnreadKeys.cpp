#include "platform/x11/X11UnreadKeys.h"

#include <algorithm>
#include <cstdint>

#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ProcessState.h"
#include "platform/x11/X11ReceiverBarrier.h"

namespace relaypad::platform::x11 {
namespace {

using namespace std::chrono_literals;

// Nothing tells when a receiver that answers no ping (xterm, Java, Tk) has read its keys: it gets this long
// after its last key. A loaded machine took xterm over 300 ms; groups are bound again rarely, so this costs
// little.
constexpr auto kSettleTime = 1500ms;
constexpr auto kStoppedPoll = 50ms;

}  // namespace

void UnreadKeys::NoteHandled(Window receiver, Clock::time_point since) {
  for (auto& readers : readers_) {
    if (auto found = readers.find(receiver); found != readers.end() && found->second <= since)
      readers.erase(found);
  }
}

bool UnreadKeys::WaitUntilHandled(int group, std::chrono::milliseconds patience) {
  auto& readers = readers_[static_cast<std::size_t>(group)];
  while (!readers.empty()) {
    const auto [receiver, lastKey] = *readers.begin();
    if (WindowExists(connection_.display(), receiver)) {
      ReceiverBarrier barrier(connection_, receiver);
      const Clock::time_point sent = Clock::now();
      if (barrier.Ping(patience)) {
        NoteHandled(receiver, sent);
        continue;
      }
      if (barrier.AnswersPing()) return false;
      // Its settle time starts once it runs again.
      Clock::time_point settleFrom = lastKey;
      const Clock::time_point deadline = Clock::now() + patience;
      for (const std::uint64_t pid = ClientPidOfResource(connection_.display(), receiver);
           pid != 0 && IsProcessStopped(pid); settleFrom = Clock::now()) {
        if (Clock::now() > deadline) return false;
        connection_.WaitForEvent([](const XEvent&) { return false; }, kStoppedPoll);
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(settleFrom + kSettleTime - Clock::now());
      if (left > 0ms) connection_.WaitForEvent([](const XEvent&) { return false; }, left);
    }
    readers.erase(receiver);
  }
  return true;
}

bool UnreadKeys::AnyUnread() const {
  return std::any_of(readers_.begin(), readers_.end(), [](const auto& readers) { return !readers.empty(); });
}

}  // namespace relaypad::platform::x11
