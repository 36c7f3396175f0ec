#include "platform/win32/Win32KeystrokeSender.h"

#include <algorithm>
#include <utility>

#include "platform/QuitRequest.h"
#include "platform/win32/Handles.h"
#include "platform/win32/HeldModifiers.h"
#include "platform/win32/IntegrityLevel.h"
#include "platform/win32/ReceiverBarrier.h"

namespace relaypad::platform::win32 {
namespace {

// Keys typed between two looks at whether the receiver is still there and active: at most this many go
// elsewhere when it closes meanwhile.
constexpr std::size_t kStrokesPerBatch = 32;

}  // namespace

Win32KeystrokeSender::Win32KeystrokeSender(WindowSystem& windows, InputSink send)
    : windows_(windows), send_(std::move(send)) {}

SendResult Win32KeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  // The run asked to end stops the typing as a lost receiver does, so that the modifiers are set back.
  auto receiverActive = [&] {
    return !QuitWasRequested() && windows_.IsWindow(receiver) && windows_.GetActiveWindow() == receiver;
  };
  if (receiver == 0 || !receiverActive()) return LostOrStopped();

  const HWND hwnd = ToHwnd(receiver);
  // Its keys would be dropped while they seem sent.
  if (OutranksThisProgram(hwnd)) throw PlatformError("the receiver runs with higher rights and takes no keys");
  const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(hwnd, nullptr));
  HeldModifiers held(send_);
  ReceiverBarrier barrier(hwnd, receiver != silentReceiver_);
  auto remember = [&](SendResult result) {
    silentReceiver_ = barrier.Answers() ? 0 : receiver;
    return result;
  };
  for (std::size_t first = 0; first < strokes->size(); first += kStrokesPerBatch) {
    if (first > 0 && !receiverActive()) return remember(LostOrStopped());
    std::vector<INPUT> inputs;
    const std::size_t end = std::min(strokes->size(), first + kStrokesPerBatch);
    for (std::size_t i = first; i < end; ++i) AppendStrokeInputs(inputs, (*strokes)[i], layout);
    SendAll(send_, inputs);
    barrier.Wait();
  }
  return remember(SendResult::Delivered);
}

}  // namespace relaypad::platform::win32
