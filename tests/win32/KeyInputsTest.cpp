#include "platform/win32/KeyInputs.h"

#include <gtest/gtest.h>

#include <string>

namespace relaypad::platform::win32 {
namespace {

// One event as a word: "+A" presses key A, "-A" releases it, "u+0041" / "u-0041" a Unicode packet.
std::string Describe(const INPUT& input) {
  const KEYBDINPUT& key = input.ki;
  const char direction = (key.dwFlags & KEYEVENTF_KEYUP) != 0 ? '-' : '+';
  char word[32];
  if ((key.dwFlags & KEYEVENTF_UNICODE) != 0) {
    std::snprintf(word, sizeof word, "u%c%04X", direction, static_cast<unsigned>(key.wScan));
    return word;
  }
  const char* name = nullptr;
  switch (key.wVk) {
    case VK_SHIFT:
      name = "Shift";
      break;
    case VK_CONTROL:
      name = "Ctrl";
      break;
    case VK_MENU:
      name = "Alt";
      break;
    case VK_RETURN:
      name = "Enter";
      break;
    case VK_INSERT:
      name = (key.dwFlags & KEYEVENTF_EXTENDEDKEY) != 0 ? "Insert" : "NumpadInsert";
      break;
    default:
      break;
  }
  if (name != nullptr) {
    std::snprintf(word, sizeof word, "%c%s", direction, name);
  } else {
    std::snprintf(word, sizeof word, "%cvk%02X", direction, static_cast<unsigned>(key.wVk));
  }
  return word;
}

std::string Inputs(std::string_view description) {
  std::string described;
  std::vector<INPUT> inputs;
  const std::vector<KeyStroke> strokes = ParseKeyDescription(description).value();
  for (const KeyStroke& stroke : strokes) AppendStrokeInputs(inputs, stroke, GetKeyboardLayout(0));
  for (const INPUT& input : inputs) described += (described.empty() ? "" : " ") + Describe(input);
  return described;
}

TEST(KeyInputsTest, StrokesBecomeTheirEvents) {
  const struct {
    const char* description;
    const char* events;
  } cases[] = {
      {"a", "u+0061 u-0061"},
      {"転", "u+8EE2 u-8EE2"},
      {"ｱ", "u+FF71 u-FF71"},
      // Beyond the basic plane: both halves of the pair, each pressed and released.
      {"𠀋", "u+D840 u-D840 u+DC0B u-DC0B"},
      {"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}",
       "u+002B u-002B u+005E u-005E u+0025 u-0025 u+007E u-007E u+0028 u-0028 u+0029 u-0029 u+007B u-007B "
       "u+007D u-007D u+005B u-005B u+005D u-005D"},
      {"~", "+Enter -Enter"},
      {"\r", "+Enter -Enter"},
      {"+{INSERT}", "+Shift +Insert -Insert -Shift"},
      {"^{ENTER}", "+Ctrl +Enter -Enter -Ctrl"},
      // A shortcut arrives as the key a program looks for.
      {"^c", "+Ctrl +vk43 -vk43 -Ctrl"},
      {"%(ab)", "+Alt +vk41 -vk41 -Alt +Alt +vk42 -vk42 -Alt"},
  };
  for (const auto& test : cases) EXPECT_EQ(Inputs(test.description), test.events) << test.description;
}

TEST(KeyInputsTest, UnicodeEventsCarryNoKey) {
  std::vector<INPUT> inputs;
  const KeyStroke stroke = ParseKeyDescription("x").value().front();
  AppendStrokeInputs(inputs, stroke, GetKeyboardLayout(0));
  ASSERT_EQ(inputs.size(), 2u);
  for (const INPUT& input : inputs) {
    EXPECT_EQ(input.type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(input.ki.wVk, 0);
  }
}

// A watch of the keyboard takes an unmarked release of a modifier for the user letting go of it.
TEST(KeyInputsTest, EveryEventIsMarkedAsRelayPads) {
  std::vector<INPUT> inputs;
  for (const KeyStroke& stroke : ParseKeyDescription("a転𠀋~+{INSERT}^c%(ab)").value()) {
    AppendStrokeInputs(inputs, stroke, GetKeyboardLayout(0));
  }
  inputs.push_back(KeyEvent(VK_LSHIFT, true));
  for (const INPUT& input : inputs) EXPECT_EQ(input.ki.dwExtraInfo, kOwnInput) << Describe(input);
}

}  // namespace
}  // namespace relaypad::platform::win32
