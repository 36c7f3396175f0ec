// The Japanese code page: decoding gives valid UTF-8 that counts back to the bytes it came from, and a cut
// keeps the most whole characters that fit.
//
// Input: two bytes of byte limit, then the text (decoded as Shift-JIS, counted and cut as UTF-8).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Cp932.h"
#include "platform/Utf8.h"

namespace relaypad::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void CheckDecode(std::string_view bytes) {
  const std::string text = DecodeShiftJis(bytes);
  FUZZ_REQUIRE(IsValidUtf8(text));
  FUZZ_REQUIRE(CharCount(text) <= bytes.size());
  // Each mapped character takes as many bytes as it was read from.
  if (DecodeUtf8(text).find(kReplacement) == std::u32string::npos)
    FUZZ_REQUIRE(Cp932ByteCount(text) == bytes.size());
}

void CheckCut(std::string_view text, std::size_t maxBytes) {
  const std::string_view cut = CutToCp932Bytes(text, maxBytes);
  FUZZ_REQUIRE(cut.data() == text.data() && cut.size() <= text.size());
  const std::size_t cutBytes = Cp932ByteCount(cut);
  FUZZ_REQUIRE(cutBytes <= maxBytes);
  const std::string_view rest = text.substr(cut.size());
  // Whole characters: the cut splits no character, ill-formed sequences included.
  FUZZ_REQUIRE(CharCount(cut) + CharCount(rest) == CharCount(text));
  FUZZ_REQUIRE(Cp932ByteCount(cut) + Cp932ByteCount(rest) == Cp932ByteCount(text));
  if (IsValidUtf8(text)) FUZZ_REQUIRE(IsValidUtf8(cut));
  // The longest such prefix: the next character would not fit.
  if (!rest.empty()) {
    std::string next;
    AppendUtf8(next, DecodeUtf8(rest).front());
    FUZZ_REQUIRE(cutBytes + Cp932ByteCount(next) > maxBytes);
  }
}

void Check(std::string_view input) {
  if (input.size() < 2) return;
  const std::size_t maxBytes = static_cast<unsigned char>(input[0]) | static_cast<unsigned char>(input[1]) << 8;
  const std::string_view text = input.substr(2);
  CheckDecode(text);
  CheckCut(text, maxBytes);
  CheckCut(DecodeShiftJis(text), maxBytes);
}

}  // namespace
}  // namespace relaypad::platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::platform::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
