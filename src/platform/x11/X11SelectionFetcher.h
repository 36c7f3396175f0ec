// Fetching one target of a selection another program owns, INCR transfers included, with every wait bounded.
#pragma once

#include "platform/x11/X11SelectionAtoms.h"
#include "platform/x11/X11SelectionData.h"
#include "platform/x11/X11SelectionLoop.h"

#include "platform/x11/X11Lib.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace relaypad::platform::x11 {

// What one fetch may take beyond the fetcher's own bounds: an earlier end, fewer bytes. Running out of time is
// Failed, out of bytes TooLarge.
struct FetchLimit {
  X11SelectionLoop::Clock::time_point deadline = X11SelectionLoop::Clock::time_point::max();
  std::size_t maxBytes = static_cast<std::size_t>(-1);
};

class X11SelectionFetcher {
 public:
  enum class Outcome {
    Done,
    Refused,      // the owner has no such target
    Failed,       // the owner did not answer in time, or the selection changed hands meanwhile
    TooLarge,     // more than the largest size fetched
    Interrupted,  // the owner's thread is waiting for a Call() and cannot answer now
  };
  // The thread that answers the owner's requests: one of its own, or the one that makes the loop's Call()s (a
  // toolkit of RelayPad's own on the main thread).
  enum class OwnerThread { Other, Callers };
  struct Result {
    Outcome outcome = Outcome::Failed;
    SelectionData data;
  };
  using Limit = FetchLimit;

  // `xfixesEventBase` lets a fetch notice its owner going away; the selections fetched must be watched with
  // XFixesSelectSelectionInput.
  X11SelectionFetcher(X11SelectionLoop& loop, const X11SelectionAtoms& atoms, int xfixesEventBase,
                      std::size_t maxBytes);

  // Loop thread: asks `owner`, the selection's current owner, for the target and waits for all of it.
  Result Fetch(Atom selection, Window owner, Atom target, OwnerThread ownerThread = OwnerThread::Other,
               Limit limit = {});

 private:
  struct Property {
    SelectionData data;
    bool tooLarge = false;
  };
  std::optional<Property> TakeProperty(Atom property, std::size_t maxBytes);
  bool IsOwnerChange(const XEvent& event, Atom selection, Window owner) const;
  Result ReadIncrementally(Atom selection, Window owner, Atom property, std::size_t announced,
                           X11SelectionLoop::Clock::time_point start, Limit limit,
                           const std::function<bool()>& giveUp);
  Result NoAnswer(const std::function<bool()>& giveUp) const;

  X11SelectionLoop& loop_;
  const X11SelectionAtoms& atoms_;
  int xfixesEventBase_;
  std::size_t maxBytes_;
  std::size_t nextProperty_ = 0;
};

}  // namespace relaypad::platform::x11
