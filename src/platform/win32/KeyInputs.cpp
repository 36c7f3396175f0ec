/*
 * Turns key strokes into the INPUT records that SendInput takes. Each stroke becomes presses and
 * releases in one vector, wrapped in its modifiers, and goes either as a virtual key or as Unicode
 * units. The caller collects strokes in the vector and then passes it to a sink in one call, so
 * that the batch stays in order. The records built here carry the own-input mark.
 */
#include "platform/win32/KeyInputs.h"

#include <iterator>
#include <utility>

#include "platform/Platform.h"

namespace relaypad::platform::win32 {
namespace {

// These keys share their scan code with another key: right Ctrl has that of left Ctrl, and Insert
// that of the keypad's 0. Without the extended flag they could be taken for that other key.
bool IsExtended(WORD key) {
  switch (key) {
    case VK_INSERT:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// The virtual key stays 0, as KEYEVENTF_UNICODE requires; the UTF-16 unit travels in the scan code
// field.
INPUT UnicodeEvent(wchar_t unit, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = unit;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  input.ki.dwExtraInfo = kOwnInput;
  return input;
}

std::vector<INPUT> UnicodeEvents(char32_t character) {
  std::vector<INPUT> events;
  auto unit = [&](wchar_t u) {
    events.push_back(UnicodeEvent(u, false));
    events.push_back(UnicodeEvent(u, true));
  };
  if (character < 0x10000) {
    unit(static_cast<wchar_t>(character));
  } else {
    // U+1F600 leaves the offset 0xF600: the upper ten bits, 0x3D, give 0xD83D, and the lower ten,
    // 0x200, give 0xDE00.
    const char32_t offset = character - 0x10000;
    unit(static_cast<wchar_t>(0xD800 + (offset >> 10)));
    unit(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
  }
  return events;
}

std::vector<INPUT> KeyPress(WORD key) { return {KeyEvent(key, false), KeyEvent(key, true)}; }

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The events with the modifiers pressed before and released after them.
void AppendHeld(std::vector<INPUT>& inputs, Modifiers held, const std::vector<INPUT>& events) {
  const std::pair<bool, WORD> modifiers[] = {
      {held.control, VK_CONTROL}, {held.alt, VK_MENU}, {held.shift, VK_SHIFT}};
  for (auto [wanted, modifier] : modifiers) {
    if (wanted) inputs.push_back(KeyEvent(modifier, false));
  }
  inputs.insert(inputs.end(), events.begin(), events.end());
  // Releasing in reverse nests the modifiers: Ctrl+Shift+C goes as Ctrl down, Shift down, C down,
  // C up, Shift up, Ctrl up.
  for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
    if (modifier->first) inputs.push_back(KeyEvent(modifier->second, true));
  }
}

}  // namespace

INPUT KeyEvent(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  input.ki.dwExtraInfo = kOwnInput;
  return input;
}

void AppendStrokeInputs(std::vector<INPUT>& inputs, const KeyStroke& stroke, HKL layout) {
  const Modifiers held{stroke.shift, stroke.control, stroke.alt};
  switch (stroke.key) {
    case KeyStroke::Key::Enter:
      AppendHeld(inputs, held, KeyPress(VK_RETURN));
      return;
    case KeyStroke::Key::Insert:
      AppendHeld(inputs, held, KeyPress(VK_INSERT));
      return;
    case KeyStroke::Key::Character:
      break;
  }
  if ((held.shift || held.control || held.alt) && stroke.character < 0x10000) {
    // A shortcut (Ctrl+C) must arrive as the key a program looks for, not as a character.
    const SHORT scan = VkKeyScanExW(static_cast<wchar_t>(stroke.character), layout);
    if (scan != -1) {
      // The high byte holds the modifiers the layout needs for the character (1 Shift, 2 Ctrl, 4
      // Alt), the low byte the key. With a US layout, "A" gives 0x0141, so Ctrl with "A" is sent
      // as Ctrl+Shift+A.
      const auto state = static_cast<unsigned>(scan) >> 8;
      const Modifiers needed{held.shift || (state & 1) != 0, held.control || (state & 2) != 0,
                             held.alt || (state & 4) != 0};
      AppendHeld(inputs, needed, KeyPress(static_cast<WORD>(scan & 0xFF)));
      return;
    }
  }
  // Without modifiers, or with no key that types it: the character itself.
  AppendHeld(inputs, held, UnicodeEvents(stroke.character));
}

UINT SendToInputStream(UINT count, INPUT* inputs) { return SendInput(count, inputs, sizeof(INPUT)); }

void SendAll(const InputSink& sink, std::vector<INPUT>& inputs) {
  if (inputs.empty()) return;
  // Events the sink took before it fell short are not taken back, so a key may have been pressed
  // without its release.
  if (sink(static_cast<UINT>(inputs.size()), inputs.data()) != inputs.size()) {
    throw PlatformError("keystrokes cannot be sent");
  }
}

}  // namespace relaypad::platform::win32
