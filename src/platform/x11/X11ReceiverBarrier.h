// Waiting until a receiver has processed the keys typed so far.
#pragma once

#include "platform/x11/X11Lib.h"

#include <chrono>

namespace relaypad::platform::x11 {

class X11Connection;

class ReceiverBarrier {
 public:
  ReceiverBarrier(X11Connection& connection, Window receiver);

  // Whether the receiver lists _NET_WM_PING among its protocols.
  bool AnswersPing() const { return answersPing_; }
  // Sends the events so far, then, for a receiver that answers pings, waits up to `timeout` for a ping's round
  // trip: true once it has handled every event sent to it so far; false when it did not answer in time, or
  // answers no pings at all.
  bool Ping(std::chrono::milliseconds timeout);

 private:
  X11Connection& connection_;
  Window receiver_;
  bool answersPing_ = false;
};

}  // namespace relaypad::platform::x11
