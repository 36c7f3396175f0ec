#include "engine/Messages.h"

namespace relaypad::engine {

std::string_view FailureMessage(platform::SendResult result) {
  switch (result) {
    case platform::SendResult::Delivered:
    case platform::SendResult::Stopped:
      return {};
    case platform::SendResult::ReceiverLost:
      return kNoTargetWindow;
    case platform::SendResult::PasteNotFetched:
      // The receiver may still take the paste text late, but never the clipboard put back meanwhile.
      return kClipboardFailed;
  }
  return kClipboardFailed;
}

std::string_view FailureMessage(const platform::PlatformError& error) {
  if (dynamic_cast<const platform::TextTooLarge*>(&error) != nullptr) return kTextTooLarge;
  if (dynamic_cast<const KeystrokeFailure*>(&error) != nullptr) return kKeystrokesFailed;
  return kClipboardFailed;
}

void ReportFailure(platform::Forms& forms, std::string_view message) {
  if (message.empty()) return;
  forms.Beep();
  forms.MessageBox(message);
}

}  // namespace relaypad::engine
