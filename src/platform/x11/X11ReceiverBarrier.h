// Waiting until a receiver has processed the keys typed so far.
#pragma once

#include "platform/x11/X11Lib.h"

namespace relaypad::platform::x11 {

class X11Connection;

class ReceiverBarrier {
 public:
  ReceiverBarrier(X11Connection& connection, Window receiver);

  // Returns once the receiver has handled every event sent to it so far: after a _NET_WM_PING round trip where
  // the receiver answers pings, else after a settle time (or when a ping goes unanswered for long).
  void Wait();
  // The same for a receiver that answers pings; one that does not only gets the events sent so far.
  void WaitIfItAnswers();

 private:
  X11Connection& connection_;
  Window receiver_;
  bool answersPing_ = false;
};

}  // namespace relaypad::platform::x11
