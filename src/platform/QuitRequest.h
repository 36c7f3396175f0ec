// A request from outside to end the run: a signal, the session or the system ending. Process-wide, as signals
// are. Backends that loop for long without the event pump (typing, waiting for a paste's fetch) check it and
// return early, the way they do when the receiver is lost, so that their clean-up runs.
#pragma once

#include "platform/Platform.h"

namespace relaypad::platform {

// Marks the request; safe in a signal handler and from any thread.
void RequestQuit() noexcept;
// Whether the run was asked to end; stays true once asked.
bool QuitWasRequested() noexcept;
// What a delivery that cannot go on returns: Stopped once the run was asked to end, ReceiverLost otherwise.
SendResult LostOrStopped() noexcept;

}  // namespace relaypad::platform
