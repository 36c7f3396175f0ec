// The simulated keystroke sender: types into the receiving window's received text.
//
// A window's received text is what the program behind it holds, in the desktop's form: Enter arrives as "\n"
// (as a terminal passes it on), a paste arrives with LF line breaks. Keys sent to RelayPad's own windows are
// recorded the same way; they do not reach its controls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/KeyDescription.h"
#include "platform/Platform.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimWindows.h"

namespace relaypad::platform::sim {

struct SentKeys {
  WindowHandle receiver = 0;
  std::string description{};
  SendResult result = SendResult::Delivered;
};

class SimKeyboard final : public KeystrokeSender {
 public:
  SimKeyboard(SimWindows& windows, SimClipboard& clipboard) : windows_(windows), clipboard_(clipboard) {}

  // Shift with a letter types the capital; Ctrl or Alt with a character types nothing; Shift+Insert pastes.
  SendResult SendKeys(WindowHandle receiver, std::string_view description) override;

  // Every call that did not throw, in order.
  const std::vector<SentKeys>& Calls() const { return calls_; }
  std::vector<std::string> DescriptionsSentTo(WindowHandle window) const;
  std::string ReceivedText(WindowHandle window) const;

  // Test hooks, counting keystrokes (a character, Enter, a paste) typed into the window from now on.
  // After that many the window vanishes, or the activation moves to `nowActive` (0 for none).
  void CloseAfterKeystrokes(WindowHandle window, int keystrokes);
  void DeactivateAfterKeystrokes(WindowHandle window, int keystrokes, WindowHandle nowActive);
  // After that many, `happening` runs (a signal arriving, say); the typing goes on.
  void AfterKeystrokes(WindowHandle window, int keystrokes, std::function<void()> happening);
  // The window takes no notice of Shift+Insert, so nothing fetches the paste text.
  void IgnorePasteKey(WindowHandle window, bool ignore = true);
  // The next `calls` calls throw PlatformError.
  void FailNextSendKeys(int calls = 1) { failingCalls_ = calls; }

 private:
  struct Interruption {
    WindowHandle window = 0;
    int keystrokesLeft = 0;
    std::function<void()> happening;
  };

  bool ReceiverReady(WindowHandle receiver);
  void Type(WindowHandle receiver, const KeyStroke& key);
  void CountKeystroke(WindowHandle receiver);

  SimWindows& windows_;
  SimClipboard& clipboard_;
  std::vector<SentKeys> calls_;
  std::map<WindowHandle, std::string> received_;
  std::vector<Interruption> interruptions_;
  std::map<WindowHandle, bool> ignoresPaste_;
  int failingCalls_ = 0;
};

}  // namespace relaypad::platform::sim
