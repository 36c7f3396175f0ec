// The keystroke sender's tests: a sender on the test desktop, and the texts they type.
#pragma once

// GoogleTest before Xlib, whose None and Bool macros break it.
#include "DesktopTest.h"

#include "platform/x11/X11KeystrokeSender.h"

#include <X11/XKBlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace relaypad::platform::x11::test {

class KeystrokeSenderTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    sender_ = std::make_unique<X11KeystrokeSender>(connection(), windows());
  }

  X11KeystrokeSender& sender() { return *sender_; }
  // Ends the sender as RelayPad's end does, and starts another.
  void RestartSender() {
    sender_.reset();
    sender_ = std::make_unique<X11KeystrokeSender>(connection(), windows());
  }

  // The whole keyboard description as the server gives it (types, groups, symbols).
  std::string XkbKeymap() {
    FILE* out = popen(("xkbcomp -xkb " + desktop().DisplayName() + " - 2>/dev/null").c_str(), "r");
    std::string text;
    for (char buffer[4096]; std::size_t read = fread(buffer, 1, sizeof buffer, out);) text.append(buffer, read);
    pclose(out);
    return text;
  }

  // Whether the file comes to hold exactly `expected` (it grows as the receiver writes).
  static bool Receives(const std::string& file, const std::string& expected) {
    Eventually([&] { return ReadFile(file).size() >= expected.size(); });
    return ReadFile(file) == expected;
  }

  std::vector<KeySym> CoreKeymap() {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(desktop().display(), &first, &last);
    int perKey = 0;
    KeySym* keysyms =
        XGetKeyboardMapping(desktop().display(), static_cast<KeyCode>(first), last - first + 1, &perKey);
    std::vector<KeySym> all(keysyms, keysyms + (last - first + 1) * perKey);
    XFree(keysyms);
    return all;
  }

 private:
  std::unique_ptr<X11KeystrokeSender> sender_;
};

// Distinct characters beyond one batch of spare keys, so that keys are rebound while typing.
inline std::string ManyKanji(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) AppendUtf8(text, static_cast<char32_t>(0x4E00 + 7 * i));
  return text;
}

// 500 characters of kana and kanji, 194 of them distinct: more than the spare keys hold at once.
inline std::string JapaneseText() {
  std::vector<char32_t> pool;
  for (char32_t c = 0x3042; c < 0x3042 + 80; ++c) pool.push_back(c);        // hiragana
  for (char32_t c = 0x30A2; c < 0x30A2 + 80; ++c) pool.push_back(c);        // katakana
  for (char32_t c = 0x4E00; pool.size() < 194; c += 13) pool.push_back(c);  // kanji
  std::string text;
  for (std::size_t i = 0; i < 500; ++i) AppendUtf8(text, pool[(i * 7) % pool.size()]);
  return text;
}

}  // namespace relaypad::platform::x11::test
