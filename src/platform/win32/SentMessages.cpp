#include "platform/win32/SentMessages.h"

#include <algorithm>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

bool WaitHandlingSentMessages(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds poll) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    MSG message;
    // Only sent messages match this filter: they are handled inside the call, nothing is removed.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (done()) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min(left, poll).count()), QS_SENDMESSAGE, 0);
  }
}

}  // namespace relaypad::platform::win32
