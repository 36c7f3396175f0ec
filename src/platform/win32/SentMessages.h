// Waiting inside a platform call without leaving other programs stuck on this thread.
#pragma once

#include <chrono>
#include <functional>

namespace relaypad::platform::win32 {

// Waits until `done` holds or `timeout` has run out, looking again at least every `poll`. Meanwhile it handles
// the messages other threads send to this one (a clipboard fetch, an activation, a receiver's reply), never
// input or posted messages. True when `done` held.
bool WaitHandlingSentMessages(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds poll);

}  // namespace relaypad::platform::win32
