#include "platform/win32/ReceiverBarrier.h"

#include <chrono>

#include "platform/win32/SentMessages.h"

namespace relaypad::platform::win32 {
namespace {

using namespace std::chrono_literals;

// Unassigned in every keyboard layout: no program acts on it.
constexpr WORD kMarkerKey = 0x9F;
// A receiver that takes longer than this for one batch of keys is treated as one that does not answer.
constexpr auto kBatchTimeout = 5000ms;
constexpr auto kPoll = 2ms;
// How long a receiver that stopped answering before is given to show it answers again.
constexpr UINT kQuickAnswerMs = 100;

bool SendMarker(bool up) {
  INPUT marker{};
  marker.type = INPUT_KEYBOARD;
  marker.ki.wVk = kMarkerKey;
  marker.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return SendInput(1, &marker, sizeof marker) == 1;
}

}  // namespace

ReceiverBarrier::ReceiverBarrier(HWND receiver, bool answeredBefore)
    : receiver_(receiver),
      ownThread_(GetCurrentThreadId()),
      receiverThread_(GetWindowThreadProcessId(receiver, nullptr)) {
  if (!answeredBefore) {
    DWORD_PTR result = 0;
    answers_ = SendMessageTimeoutW(receiver_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kQuickAnswerMs, &result) != 0;
  }
  if (receiverThread_ != 0 && receiverThread_ != ownThread_) {
    attached_ = AttachThreadInput(ownThread_, receiverThread_, TRUE) != 0;
  }
}

ReceiverBarrier::~ReceiverBarrier() {
  if (attached_) AttachThreadInput(ownThread_, receiverThread_, FALSE);
}

void ReceiverBarrier::Wait() {
  if (!answers_) return;
  if (!attached_) {
    // Without the shared key state (RelayPad's own window, a more privileged program) a round trip is the best
    // there is.
    DWORD_PTR result = 0;
    answers_ = SendMessageTimeoutW(receiver_, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
    return;
  }
  // A receiver that closed or lost the activation takes no more keys: no use waiting for it.
  auto gone = [this] { return !IsWindow(receiver_) || GetForegroundWindow() != receiver_; };
  auto markerDown = [] { return (GetKeyState(kMarkerKey) & 0x8000) != 0; };
  // Pressed, then released once the receiver has taken the press, so that the key is never left down.
  const bool pressed =
      SendMarker(false) && WaitHandlingSentMessages([&] { return markerDown() || gone(); }, kBatchTimeout, kPoll);
  const bool released =
      SendMarker(true) && WaitHandlingSentMessages([&] { return !markerDown() || gone(); }, kBatchTimeout, kPoll);
  answers_ = pressed && released && !gone();
}

}  // namespace relaypad::platform::win32
