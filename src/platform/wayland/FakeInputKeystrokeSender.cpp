/*
 * Turns a key description into clipboard pastes and Insert presses, in the order of its strokes.
 * SendKeys checks the whole description, gathers characters and Enters into a run, and hands each
 * run to Paste, which presses its paste key through PressInsert, as an Insert stroke does
 * directly. The first result other than Delivered ends the sending, and what went out before stays
 * typed.
 */
#include "platform/wayland/FakeInputKeystrokeSender.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <memory>
#include <vector>

#include "platform/KeyDescription.h"
#include "platform/QuitRequest.h"
#include "platform/Utf8.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/fake-input-client.h"

namespace relaypad::platform::wayland {
namespace {

constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;
constexpr KeyStroke kPasteKey{.key = KeyStroke::Key::Insert, .shift = true};

}  // namespace

FakeInputKeystrokeSender::FakeInputKeystrokeSender(WaylandConnection& connection, WindowSystem& windows,
                                                   Clipboard& clipboard)
    : connection_(connection), windows_(windows), clipboard_(clipboard) {
  if (connection.fakeInput() == nullptr) throw PlatformError("keystrokes cannot be sent (no fake input)");
  // KWin takes the keys of a client only once it has said who it is.
  org_kde_kwin_fake_input_authenticate(connection.fakeInput(), "RelayPad",
                                       "relays text into another program's window");
  connection_.Roundtrip();
}

SendResult FakeInputKeystrokeSender::PressInsert(WindowHandle receiver, const KeyStroke& stroke) {
  if (QuitWasRequested()) return LostOrStopped();
  // Takes in pending window events first, so the check below sees the latest activation and the
  // keys do not go to another window.
  connection_.Roundtrip();
  if (windows_.GetActiveWindow() != receiver) return LostOrStopped();
  std::vector<std::uint32_t> held;
  if (stroke.shift) held.push_back(KEY_LEFTSHIFT);
  if (stroke.control) held.push_back(KEY_LEFTCTRL);
  if (stroke.alt) held.push_back(KEY_LEFTALT);
  org_kde_kwin_fake_input* input = connection_.fakeInput();
  for (const std::uint32_t key : held) org_kde_kwin_fake_input_keyboard_key(input, key, kPressed);
  org_kde_kwin_fake_input_keyboard_key(input, KEY_INSERT, kPressed);
  org_kde_kwin_fake_input_keyboard_key(input, KEY_INSERT, kReleased);
  // Released in reverse order, so Shift+Ctrl goes down as Shift, Ctrl and comes up as Ctrl, Shift,
  // and no modifier stays held.
  for (auto key = held.rbegin(); key != held.rend(); ++key) {
    org_kde_kwin_fake_input_keyboard_key(input, *key, kReleased);
  }
  // The compositor's answer comes after it has passed the keys on.
  connection_.Roundtrip();
  return SendResult::Delivered;
}

SendResult FakeInputKeystrokeSender::Paste(WindowHandle receiver, const std::string& text) {
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  SendResult result = SendResult::ReceiverLost;
  try {
    clipboard_.OfferPasteText(text);
    clipboard_.BeforePasteKey();
    result = PressInsert(receiver, kPasteKey);
    // The clipboard must keep the offered text until the receiver has fetched it; restored sooner,
    // the old content could be pasted.
    if (result == SendResult::Delivered) result = clipboard_.WaitForPasteFetch(windows_.GetWindowTask(receiver));
  } catch (const PlatformError&) {
    clipboard_.Restore(*saved);
    throw;
  }
  clipboard_.Restore(*saved);
  return result;
}

SendResult FakeInputKeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  // Checked before anything goes out, so such a description types nothing.
  for (const KeyStroke& stroke : *strokes) {
    // Shift is refused as well as Ctrl and Alt, on Enter as on a character.
    if (stroke.key != KeyStroke::Key::Insert && (stroke.shift || stroke.control || stroke.alt)) {
      throw PlatformError("keys with modifiers cannot be typed on this compositor");
    }
  }
  // Comes after the checks, so a malformed description throws even without a receiver.
  if (receiver == 0) return LostOrStopped();
  std::string text;  // the run of characters not yet pasted, in the engine's form
  const auto pasteText = [&] {
    // An empty run counts as delivered and leaves the clipboard untouched.
    if (text.empty()) return SendResult::Delivered;
    const SendResult pasted = Paste(receiver, text);
    text.clear();
    return pasted;
  };
  for (const KeyStroke& stroke : *strokes) {
    SendResult sent = SendResult::Delivered;
    if (stroke.key == KeyStroke::Key::Insert) {
      // The run goes out before the key to keep the order: a, Enter, b, Shift+Insert, c becomes a
      // paste of "a\r\nb", the key press, then a paste of "c".
      sent = pasteText();
      if (sent == SendResult::Delivered) sent = PressInsert(receiver, stroke);
    } else if (stroke.key == KeyStroke::Key::Enter) {
      text += "\r\n";
    } else {
      AppendUtf8(text, stroke.character);
    }
    if (sent != SendResult::Delivered) return sent;
  }
  // Sends what followed the last Insert.
  return pasteText();
}

}  // namespace relaypad::platform::wayland
