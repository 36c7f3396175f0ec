// The key-description parser: any description parses or is refused, and what it parses to is described again
// in a form that parses to the same keystrokes, with modifiers and groups holding as they should.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/KeyDescription.h"
#include "platform/Utf8.h"

namespace relaypad::platform {
namespace {

// A description of the keystrokes, characters with a meaning of their own in braces.
std::string Describe(const std::vector<KeyStroke>& strokes) {
  constexpr std::u32string_view kBraced = U"+^%~(){}[]\r\n";
  std::string description;
  for (const KeyStroke& stroke : strokes) {
    if (stroke.shift) description += '+';
    if (stroke.control) description += '^';
    if (stroke.alt) description += '%';
    switch (stroke.key) {
      case KeyStroke::Key::Enter:
        description += "{ENTER}";
        break;
      case KeyStroke::Key::Insert:
        description += "{INSERT}";
        break;
      case KeyStroke::Key::Character:
        if (kBraced.find(stroke.character) == std::u32string_view::npos) {
          AppendUtf8(description, stroke.character);
        } else {
          description += '{';
          AppendUtf8(description, stroke.character);
          description += '}';
        }
        break;
    }
  }
  return description;
}

void Check(std::string_view description) {
  const auto strokes = ParseKeyDescription(description);
  if (!IsValidUtf8(description)) FUZZ_REQUIRE(!strokes);
  if (!strokes) return;

  for (const KeyStroke& stroke : *strokes) {
    if (stroke.key != KeyStroke::Key::Character) FUZZ_REQUIRE(stroke.character == 0);
  }
  FUZZ_REQUIRE(ParseKeyDescription(Describe(*strokes)) == strokes);

  // A group adds its modifiers to every keystroke in it and nothing else.
  std::vector<KeyStroke> shifted = *strokes;
  for (KeyStroke& stroke : shifted) stroke.shift = true;
  FUZZ_REQUIRE(ParseKeyDescription("(" + std::string(description) + ")") == strokes);
  FUZZ_REQUIRE(ParseKeyDescription("+(" + std::string(description) + ")") == shifted);
}

}  // namespace
}  // namespace relaypad::platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::platform::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
