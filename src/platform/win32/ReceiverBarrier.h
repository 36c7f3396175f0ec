// Waiting until the receiver of keystrokes has processed them.
//
// A program takes the messages other threads send it before its input, so a message round trip after the keys
// would return while they still wait in its queue. Instead the barrier joins the receiver's input state for its
// lifetime and presses a key no program uses after the keys: once the shared key state shows it down, the
// receiver has taken every key before it. (The state is read only for the key's down bit: a thread's first
// reads after joining may still show its own toggle bits.)
#pragma once

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class ReceiverBarrier {
 public:
  // `answeredBefore` false: the receiver did not answer the previous barrier. It is then waited for only when it
  // answers a quick round trip, so that a hung program costs one wait per delivery, not one per call.
  ReceiverBarrier(HWND receiver, bool answeredBefore);
  ~ReceiverBarrier();
  ReceiverBarrier(const ReceiverBarrier&) = delete;
  ReceiverBarrier& operator=(const ReceiverBarrier&) = delete;

  // Returns once the receiver has processed the keys sent so far, or it stopped answering.
  void Wait();
  // False once the receiver has stopped answering: Wait() then returns at once.
  bool Answers() const { return answers_; }

 private:
  HWND receiver_;
  DWORD ownThread_;
  DWORD receiverThread_;
  bool attached_ = false;
  bool answers_ = true;
};

}  // namespace relaypad::platform::win32
