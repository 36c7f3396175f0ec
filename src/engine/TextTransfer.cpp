/*
 * Delivers text to a window either as keystrokes or by a paste through the clipboard, as the
 * option `SendByClip` chooses. SendTextToWindow returns a lost receiver or a requested quit as a
 * SendResult and lets platform errors through; DeliverAndReport turns both kinds into a message.
 * The keystroke path sends the pieces from KeyPieces one by one, while the paste path borrows the
 * clipboard in a fixed order: save, offer the text, send the paste key, wait for the fetch,
 * restore.
 */
#include "engine/TextTransfer.h"

#include <memory>

#include "engine/Messages.h"
#include "platform/Utf8.h"
#include "platform/Utf8Step.h"

namespace relaypad::engine {
namespace {

using platform::SendResult;

constexpr std::string_view kSpecialKeys = "+^%~(){}[]";
constexpr std::size_t kPieceLimit = 256;
constexpr std::string_view kPasteKey = "+{INSERT}";

bool IsActiveReceiver(Engine& engine, platform::WindowHandle window) {
  platform::WindowSystem& windows = engine.platform.windows;
  return windows.IsWindow(window) && windows.GetActiveWindow() == window;
}

bool QuitRequested(Engine& engine) { return engine.platform.forms.QuitRequested(); }

SendResult SendKeys(Engine& engine, platform::WindowHandle window, std::string_view description) {
  try {
    return engine.platform.keys.SendKeys(window, description);
  } catch (const platform::PlatformError& error) {
    // Rethrown as its own type because FailureMessage picks the message by dynamic type; the paste
    // key comes through here too, so its failure is not reported as the clipboard's.
    throw KeystrokeFailure(error.what());
  }
}

// Activates the receiver again before each piece: the user or the receiver may have moved the activation.
bool ActivateReceiver(Engine& engine, platform::WindowHandle window) {
  ActivateWindow(engine, window);
  return IsActiveReceiver(engine, window);
}

SendResult SendAsKeystrokes(Engine& engine, platform::WindowHandle window, std::string_view text) {
  for (const std::string& piece : KeyPieces(text)) {
    // Checked before each piece, so a long text stops at a piece boundary; the pieces already sent
    // stay with the receiver.
    if (QuitRequested(engine)) return SendResult::Stopped;
    if (!ActivateReceiver(engine, window)) return SendResult::ReceiverLost;
    if (const SendResult sent = SendKeys(engine, window, piece); sent != SendResult::Delivered) {
      return sent;
    }
  }
  return SendResult::Delivered;
}

// Puts the saved clipboard back however the paste ends, so RelayPad's temporary text never stays there.
class ClipboardRestorer {
 public:
  explicit ClipboardRestorer(platform::Clipboard& clipboard) : clipboard_(clipboard), saved_(clipboard.Save()) {}
  ClipboardRestorer(const ClipboardRestorer&) = delete;
  ClipboardRestorer& operator=(const ClipboardRestorer&) = delete;
  ~ClipboardRestorer() {
    if (!restored_) {
      try {
        clipboard_.Restore(*saved_);
      } catch (const platform::PlatformError&) {
        // Already unwinding from the failure that is being reported; nothing more can be done here.
      }
    }
  }
  void Restore() {
    // Set before the call: if Restore throws, the destructor does not try a second time and the
    // error reaches the caller.
    restored_ = true;
    clipboard_.Restore(*saved_);
  }

 private:
  platform::Clipboard& clipboard_;
  std::unique_ptr<platform::ClipboardSnapshot> saved_;
  bool restored_ = false;
};

SendResult SendAsPaste(Engine& engine, platform::WindowHandle window, std::string_view text) {
  if (QuitRequested(engine)) return SendResult::Stopped;
  platform::Clipboard& clipboard = engine.platform.clipboard;
  ClipboardRestorer restorer(clipboard);
  clipboard.OfferPasteText(text);
  SendResult delivery = SendResult::ReceiverLost;
  if (ActivateReceiver(engine, window)) {
    // Marked before the key, not after: a quick receiver fetches while the key is still being sent.
    clipboard.BeforePasteKey();
    delivery = SendKeys(engine, window, kPasteKey);
  }
  if (delivery == SendResult::Delivered) {
    delivery = clipboard.WaitForPasteFetch(engine.platform.windows.GetWindowTask(window));
  }
  // Called here rather than left to the destructor, which swallows a platform error; this way a
  // failed restore is thrown to the caller.
  restorer.Restore();
  return delivery;
}

}  // namespace

// Puts each character of kSpecialKeys in braces, so `a+b` becomes `a{+}b`, and drops LF, so CR LF
// leaves just the CR.
std::vector<std::string> KeyPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  std::size_t characters = 0;
  // Step by step: the code points of a text of megabytes are not held all at once.
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Step step = platform::DecodeUtf8Step(text, at);
    at += step.length;
    const char32_t c = step.codePoint;
    if (c == U'\n') continue;
    // The bound keeps the cast to char lossless: without it U+012B would be cut to 0x2B and taken
    // for a plus sign.
    if (c < 0x80 && kSpecialKeys.find(static_cast<char>(c)) != std::string_view::npos) {
      piece += '{';
      piece += static_cast<char>(c);
      piece += '}';
      characters += 3;
    } else {
      platform::AppendUtf8(piece, c);
      ++characters;
    }
    // Tested after the append, so a full piece holds more than 256 characters: 257 plain ones, or
    // 259 when an escape follows the 256th. An escape counts as 3 and is never split between
    // pieces.
    if (characters > kPieceLimit) {
      pieces.push_back(std::move(piece));
      // A moved-from string has unspecified content, so it is emptied before reuse.
      piece.clear();
      characters = 0;
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

void ActivateWindow(Engine& engine, platform::WindowHandle window) {
  platform::WindowSystem& windows = engine.platform.windows;
  if (!windows.IsWindow(window)) return;
  windows.RaiseAndActivate(window);
}

SendResult SendTextToWindow(Engine& engine, platform::WindowHandle window, std::string_view text) {
  return engine.state.options.SendByClip ? SendAsPaste(engine, window, text)
                                         : SendAsKeystrokes(engine, window, text);
}

void DeliverAndReport(Engine& engine, platform::WindowHandle window, std::string_view text) {
  platform::Forms& forms = engine.platform.forms;
  try {
    ReportFailure(forms, FailureMessage(SendTextToWindow(engine, window, text)));
  } catch (const platform::PlatformError& error) {
    ReportFailure(forms, FailureMessage(error));
  }
}

}  // namespace relaypad::engine
