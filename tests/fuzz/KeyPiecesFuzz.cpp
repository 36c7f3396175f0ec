// The transfer engine's escaping: every piece it types parses, and together the pieces type the text's
// characters, line feeds dropped and carriage returns as Enter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/TextTransfer.h"
#include "platform/KeyDescription.h"
#include "platform/Utf8.h"

namespace relaypad::engine {
namespace {

constexpr std::size_t kPieceLimit = 256;
// The longest description one character takes: a special character in braces.
constexpr std::size_t kLongestCharacter = 3;

std::vector<platform::KeyStroke> ExpectedStrokes(std::string_view text) {
  std::vector<platform::KeyStroke> strokes;
  for (const char32_t c : platform::DecodeUtf8(text)) {
    if (c == U'\n') continue;
    platform::KeyStroke stroke;
    if (c == U'\r') {
      stroke.key = platform::KeyStroke::Key::Enter;
    } else {
      stroke.character = c;
    }
    strokes.push_back(stroke);
  }
  return strokes;
}

void Check(std::string_view text) {
  const std::vector<std::string> pieces = KeyPieces(text);
  std::vector<platform::KeyStroke> typed;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const std::string& piece = pieces[index];
    const std::size_t characters = platform::CharCount(piece);
    FUZZ_REQUIRE(characters > 0);
    FUZZ_REQUIRE(characters <= kPieceLimit + kLongestCharacter);
    if (index + 1 < pieces.size()) FUZZ_REQUIRE(characters > kPieceLimit);
    const auto strokes = platform::ParseKeyDescription(piece);
    FUZZ_REQUIRE(strokes);
    typed.insert(typed.end(), strokes->begin(), strokes->end());
  }
  FUZZ_REQUIRE(typed == ExpectedStrokes(text));
}

}  // namespace
}  // namespace relaypad::engine

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::engine::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
