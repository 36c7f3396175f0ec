/*
 * Plays the keystroke sender: it parses a key description, types each stroke into a text kept per
 * window and logs the call with its result. Strokes land only while the receiver exists and is the
 * active window. That is checked before each stroke, since interruptions queued by a test may
 * close or deactivate a window after a given number of them.
 */
#include "platform/sim/SimKeyboard.h"

#include "platform/LineBreaks.h"
#include "platform/Utf8.h"

namespace relaypad::platform::sim {

SendResult SimKeyboard::SendKeys(WindowHandle receiver, std::string_view description) {
  // An injected failure comes before parsing and leaves no entry in calls_.
  if (failingCalls_ > 0) {
    --failingCalls_;
    throw PlatformError("keystroke sender: injected failure");
  }
  // The whole description is parsed before the first stroke, so a malformed one types nothing.
  const std::optional<std::vector<KeyStroke>> keys = ParseKeyDescription(description);
  if (!keys) throw PlatformError("keystroke sender: malformed key description");

  SendResult result = SendResult::Delivered;
  if (!ReceiverReady(receiver)) {
    result = SendResult::ReceiverLost;
  } else {
    for (const KeyStroke& key : *keys) {
      // The previous stroke may have set off an interruption. With a close after 2 keystrokes and
      // 3 strokes to send, two arrive and the result is ReceiverLost; with only 2 to send, it is
      // Delivered.
      if (!ReceiverReady(receiver)) {
        result = SendResult::ReceiverLost;
        break;
      }
      Type(receiver, key);
      CountKeystroke(receiver);
    }
  }
  calls_.push_back({.receiver = receiver, .description = std::string(description), .result = result});
  return result;
}

bool SimKeyboard::ReceiverReady(WindowHandle receiver) {
  return windows_.IsWindow(receiver) && windows_.GetActiveWindow() == receiver;
}

void SimKeyboard::Type(WindowHandle receiver, const KeyStroke& key) {
  std::string& text = received_[receiver];
  switch (key.key) {
    case KeyStroke::Key::Enter:
      text += '\n';
      return;
    case KeyStroke::Key::Insert:
      // Only plain Shift+Insert pastes. A window set to ignore it gets no text, and no clipboard
      // fetch is recorded for its task.
      if (key.shift && !key.control && !key.alt && !ignoresPaste_[receiver]) {
        text += ToDesktopLineBreaks(clipboard_.PasteText());
        clipboard_.RecordFetch(windows_.GetWindowTask(receiver));
      }
      return;
    case KeyStroke::Key::Character:
      // Types nothing, yet SendKeys() still counts the stroke towards interruptions.
      if (key.control || key.alt) return;
      char32_t c = key.character;
      // Shift affects only the letters a to z: 'a' (97) minus 32 gives 'A' (65), while digits and
      // accented letters stay as they are.
      if (key.shift && c >= U'a' && c <= U'z') c -= U'a' - U'A';
      AppendUtf8(text, c);
      return;
  }
}

void SimKeyboard::CountKeystroke(WindowHandle receiver) {
  std::vector<Interruption> due;
  std::erase_if(interruptions_, [&](Interruption& interruption) {
    // Each interruption of this window counts down separately. One set to 1 is due after the next
    // stroke, and so is one set to 0.
    if (interruption.window != receiver || --interruption.keystrokesLeft > 0) return false;
    due.push_back(interruption);
    return true;
  });
  // Applied after the bookkeeping: closing a form window runs its handlers, which may send keys themselves.
  for (const Interruption& interruption : due) interruption.happening();
}

std::vector<std::string> SimKeyboard::DescriptionsSentTo(WindowHandle window) const {
  std::vector<std::string> descriptions;
  for (const SentKeys& call : calls_) {
    if (call.receiver == window) descriptions.push_back(call.description);
  }
  return descriptions;
}

std::string SimKeyboard::ReceivedText(WindowHandle window) const {
  // Uses find because operator[] would add an entry and cannot be called in a const method.
  auto found = received_.find(window);
  return found != received_.end() ? found->second : "";
}

void SimKeyboard::CloseAfterKeystrokes(WindowHandle window, int keystrokes) {
  AfterKeystrokes(window, keystrokes, [this, window] { windows_.CloseWindow(window); });
}

void SimKeyboard::DeactivateAfterKeystrokes(WindowHandle window, int keystrokes, WindowHandle nowActive) {
  AfterKeystrokes(window, keystrokes, [this, window, nowActive] {
    windows_.Activate(nowActive);
    // If the window is still active after that, the activation is set to 0 instead.
    if (windows_.GetActiveWindow() == window) windows_.Activate(0);
  });
}

void SimKeyboard::AfterKeystrokes(WindowHandle window, int keystrokes, std::function<void()> happening) {
  interruptions_.push_back({.window = window, .keystrokesLeft = keystrokes, .happening = std::move(happening)});
}

void SimKeyboard::IgnorePasteKey(WindowHandle window, bool ignore) { ignoresPaste_[window] = ignore; }

}  // namespace relaypad::platform::sim
