#include "platform/win32/Win32KeystrokeSender.h"

#include <algorithm>

#include "platform/win32/Handles.h"
#include "platform/win32/KeyInputs.h"
#include "platform/win32/ReceiverBarrier.h"

namespace relaypad::platform::win32 {
namespace {

// Keys typed between two looks at whether the receiver is still there and active: at most this many go
// elsewhere when it closes meanwhile.
constexpr std::size_t kStrokesPerBatch = 32;

void Send(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return;
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == 0) {
    throw PlatformError("keystrokes cannot be sent");
  }
}

// Lets go of the modifiers the user holds for the time of the delivery, and presses them again afterwards.
class HeldModifiersReleased {
 public:
  HeldModifiersReleased() : released_(ReleaseHeldModifiers()) { Send(released_); }
  ~HeldModifiersReleased() {
    std::vector<INPUT> pressed = PressAgain(released_);
    if (!pressed.empty()) SendInput(static_cast<UINT>(pressed.size()), pressed.data(), sizeof(INPUT));
  }
  HeldModifiersReleased(const HeldModifiersReleased&) = delete;
  HeldModifiersReleased& operator=(const HeldModifiersReleased&) = delete;

 private:
  std::vector<INPUT> released_;
};

}  // namespace

Win32KeystrokeSender::Win32KeystrokeSender(WindowSystem& windows) : windows_(windows) {}

SendResult Win32KeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  auto receiverActive = [&] { return windows_.IsWindow(receiver) && windows_.GetActiveWindow() == receiver; };
  if (receiver == 0 || !receiverActive()) return SendResult::ReceiverLost;

  const HWND hwnd = ToHwnd(receiver);
  const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(hwnd, nullptr));
  HeldModifiersReleased held;
  ReceiverBarrier barrier(hwnd, receiver != silentReceiver_);
  auto remember = [&](SendResult result) {
    silentReceiver_ = barrier.Answers() ? 0 : receiver;
    return result;
  };
  for (std::size_t first = 0; first < strokes->size(); first += kStrokesPerBatch) {
    if (first > 0 && !receiverActive()) return remember(SendResult::ReceiverLost);
    std::vector<INPUT> inputs;
    const std::size_t end = std::min(strokes->size(), first + kStrokesPerBatch);
    for (std::size_t i = first; i < end; ++i) AppendStrokeInputs(inputs, (*strokes)[i], layout);
    Send(inputs);
    barrier.Wait();
  }
  return remember(SendResult::Delivered);
}

}  // namespace relaypad::platform::win32
