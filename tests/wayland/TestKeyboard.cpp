/*
 * Sends test key presses through a virtual keyboard whose keymap is built from a fixed list of
 * keysyms. The constructor creates the keyboard and hands over that keymap in a memory file, which
 * must happen before any key is sent. Press then turns a keysym's place in the list into a key
 * code and ends, like the constructor, with a roundtrip, so the compositor has handled the
 * requests by then.
 */
#include "TestKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "platform/wayland/UniqueFd.h"
#include "platform/wayland/WaylandKeymap.h"
#include "platform/wayland/virtual-keyboard-client.h"

namespace relaypad::platform::wayland::test {
namespace {

const std::vector<std::string> kKeysyms{"Down", "Escape", "Home", "Return", "s", "w", "x"};
constexpr std::uint32_t kKeymapFormatXkbV1 = 1;

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

TestKeyboard::TestKeyboard(WaylandConnection& connection) : connection_(connection) {
  keyboard_ =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.keyboardManager(), connection.seat());
  const std::string keymap = WaylandKeymap::KeymapText(kKeysyms);
  const UniqueFd file(memfd_create("relaypad-test-keymap", MFD_CLOEXEC));
  // One more than the text's length: the compositor expects the keymap to end in a NUL, which
  // c_str() supplies.
  const std::size_t size = keymap.size() + 1;
  if (file.get() < 0 || write(file.get(), keymap.c_str(), size) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("cannot make the test keymap");
  }
  // libwayland duplicates the descriptor for the request, so the file may close when the
  // constructor returns.
  zwp_virtual_keyboard_v1_keymap(keyboard_, kKeymapFormatXkbV1, file.get(), static_cast<std::uint32_t>(size));
  connection_.Roundtrip();
}

TestKeyboard::~TestKeyboard() {
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  connection_.Flush();
}

void TestKeyboard::Press(const std::string& keysym, std::uint32_t modifiers) {
  const auto found = std::find(kKeysyms.begin(), kKeysyms.end(), keysym);
  if (found == kKeysyms.end()) throw std::invalid_argument("no test key " + keysym);
  // The position counts from the first input code: "Home", at index 2, is sent as FirstInputCode()
  // + 2.
  const std::uint32_t key = WaylandKeymap::FirstInputCode() + static_cast<std::uint32_t>(found - kKeysyms.begin());
  // As the keystroke sender does: a key that types nothing makes this the seat's keyboard before the modifiers.
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), WaylandKeymap::VoidInputCode(), 1);
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), WaylandKeymap::VoidInputCode(), 0);
  if (modifiers != 0) zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers, 0, 0, 0);
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, 1);
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, 0);
  // Without this the modifiers would stay held and change the next press.
  if (modifiers != 0) zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
  connection_.Roundtrip();
}

}  // namespace relaypad::platform::wayland::test
