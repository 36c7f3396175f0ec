/*
 * Keeps a tally per task of the deliveries reported to Note(), which Of() reads for one receiver
 * or sums over the recorded tasks.
 */
#include "platform/x11/X11SelectionPasteFetches.h"

#include <algorithm>

namespace relaypad::platform::x11 {

void X11SelectionPasteFetches::Note(TaskHandle task, X11SelectionServer::Delivery delivery,
                                    Clock::time_point when) {
  using Delivery = X11SelectionServer::Delivery;
  Activity& activity = byTask_[task];
  activity.fetched = true;
  activity.last = when;
  if (delivery == Delivery::Started) ++activity.transfers;
  // Held at zero, because a transfer begun before Clear() can still report its end afterwards, and
  // 0 - 1 would leave -1.
  if (delivery == Delivery::Ended) activity.transfers = std::max(0, activity.transfers - 1);
}

X11SelectionPasteFetches::Activity X11SelectionPasteFetches::Of(TaskHandle receiver) const {
  if (receiver != 0) {
    const auto found = byTask_.find(receiver);
    return found != byTask_.end() ? found->second : Activity{};
  }
  // With nothing recorded, fetched stays false and last is the clock's epoch.
  Activity all;
  for (const auto& [task, activity] : byTask_) {
    all.fetched = true;
    all.transfers += activity.transfers;
    all.last = std::max(all.last, activity.last);
  }
  return all;
}

}  // namespace relaypad::platform::x11
