// Which receivers may not have handled yet the keys typed with each group of spare keys, so that a group is
// bound again, or the keyboard map put back, only once they have: a receiver that reads a key after its keysym
// changed types the wrong character, or none.
#pragma once

#include "platform/x11/X11Lib.h"

#include <array>
#include <chrono>
#include <map>

#include "platform/x11/X11SpareKeys.h"

namespace relaypad::platform::x11 {

class X11Connection;

class UnreadKeys {
 public:
  using Clock = std::chrono::steady_clock;

  explicit UnreadKeys(X11Connection& connection) : connection_(connection) {}

  // A key typed into the receiver with the group's spare keys, now.
  void NoteTyped(int group, Window receiver) {
    readers_[static_cast<std::size_t>(group)][receiver] = Clock::now();
  }
  // The receiver has handled every key typed into it before `since` (a ping sent then came back).
  void NoteHandled(Window receiver, Clock::time_point since);
  // Returns once every receiver has handled the keys typed with the group: a receiver that answers pings when
  // a ping comes back, one that has closed at once, any other after a settle time from its last key. False when
  // a receiver that answers pings did not within `patience` (it may still read them).
  bool WaitUntilHandled(int group, std::chrono::milliseconds patience);
  bool AnyUnread() const;

 private:
  X11Connection& connection_;
  std::array<std::map<Window, Clock::time_point>, SpareKeys::kGroups> readers_;
};

}  // namespace relaypad::platform::x11
