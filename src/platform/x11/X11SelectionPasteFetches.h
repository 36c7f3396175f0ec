// Which programs fetched the text offered for a paste, and when, so that a delivery knows its paste is over.
#pragma once

#include "platform/Platform.h"
#include "platform/x11/X11SelectionServer.h"

#include <chrono>
#include <map>

namespace relaypad::platform::x11 {

class X11SelectionPasteFetches {
 public:
  using Clock = std::chrono::steady_clock;

  struct Activity {
    bool fetched = false;
    int transfers = 0;       // INCR transfers still running
    Clock::time_point last;  // the latest request or chunk
  };

  void Clear() { byTask_.clear(); }
  void Note(TaskHandle task, X11SelectionServer::Delivery delivery, Clock::time_point when);
  // The receiver's fetching so far; with receiver 0 (an unknown task) every program's counts.
  Activity Of(TaskHandle receiver) const;

 private:
  std::map<TaskHandle, Activity> byTask_;
};

}  // namespace relaypad::platform::x11
