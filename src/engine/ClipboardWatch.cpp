#include "engine/ClipboardWatch.h"

#include <string>

#include "engine/EditOperand.h"
#include "engine/Histories.h"
#include "engine/Messages.h"
#include "engine/TargetWindow.h"
#include "engine/TextTransfer.h"
#include "platform/Utf8.h"
#include "platform/Utf8Step.h"

namespace relaypad::engine {

void ClipboardWatch::PollClipboard() {
  core::AppState& state = engine_.state;
  platform::Clipboard& clipboard = engine_.platform.clipboard;
  // A large clipboard text is neither copied nor compared on every pass: only once it may have changed.
  const std::uint64_t changes = clipboard.ChangeCount();
  if (changes == seenChanges_) return;
  try {
    const platform::ClipboardText clip = clipboard.Read();
    if (clip.text != state.LastClipText) {
      // A secret (a password manager's copy) counts as seen but is recorded nowhere.
      if (!clip.secret) {
        if (HandleTransferRequest(clip.text)) return;
        TakeNewText(clip.text);
      }
      state.LastClipText = clip.text;
    }
    seenChanges_ = changes;
    ClipErrorShown_ = false;
  } catch (const platform::PlatformError& error) {
    // LastClipText stays, so the next pass takes the same text up again, silently while the failure repeats.
    if (!ClipErrorShown_) {
      ReportFailure(engine_.platform.forms, FailureMessage(error));
      ClipErrorShown_ = true;
    }
  }
}

void ClipboardWatch::TakeNewText(std::string_view text) {
  AddClipHistory(engine_, text);
  if (engine_.state.running) {
    FocusEditBox(engine_);
    engine_.fields.TxClip.ReplaceSelection(text);
  }
}

bool ClipboardWatch::IsTransferRequest(std::string_view text) const {
  // One character is one step that takes the whole text: a text of megabytes is not decoded for this.
  if (text.empty()) return false;
  const platform::Utf8Step first = platform::DecodeUtf8Step(text, 0);
  return first.length == text.size() &&
         platform::DecodeUtf8(engine_.state.options.SendTextKey).find(first.codePoint) != std::u32string::npos;
}

bool ClipboardWatch::HandleTransferRequest(std::string_view text) {
  if (!IsTransferRequest(text)) return false;
  platform::Forms& forms = engine_.platform.forms;
  const platform::WindowHandle active = engine_.platform.windows.GetActiveWindow();
  if (active == 0) {
    ReportFailure(forms, kNoTargetWindow);
    return false;
  }
  const std::string operand = TakeEditOperand(engine_.fields.TxClip);
  platform::SendResult delivery = platform::SendResult::Delivered;
  try {
    delivery = SendTextToWindow(engine_, active, operand);
  } catch (const platform::PlatformError&) {
    // The text has left the edit box; the history keeps it before the poll reports the failure. The request
    // counts as seen, so the next pass does not deliver the emptied edit box again.
    AddTransferHistory(engine_, operand);
    engine_.state.LastClipText = std::string(text);
    throw;
  }
  ReportFailure(forms, FailureMessage(delivery));
  AddTransferHistory(engine_, operand);
  // Removes the request character, so the next pass does not take the same request up again.
  engine_.platform.clipboard.SetText("");
  engine_.window.StopRunning();
  return true;
}

}  // namespace relaypad::engine
