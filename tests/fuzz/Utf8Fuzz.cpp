// UTF-8 at the platform seam: sanitizing gives valid UTF-8 and is idempotent, decoding and counting agree with
// it, and every code point sequence encodes to UTF-8 that is valid and decodes back.
//
// Input: the bytes; also read as 32-bit code points.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Utf8.h"

namespace relaypad::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  for (const char32_t c : codePoints) AppendUtf8(out, c);
  return out;
}

void CheckBytes(std::string_view bytes) {
  const bool valid = IsValidUtf8(bytes);
  const std::string sanitized = SanitizeUtf8(bytes);
  FUZZ_REQUIRE(IsValidUtf8(sanitized));
  FUZZ_REQUIRE(SanitizeUtf8(sanitized) == sanitized);
  FUZZ_REQUIRE(valid == (sanitized == bytes));

  const std::u32string decoded = DecodeUtf8(bytes);
  FUZZ_REQUIRE(decoded.size() == CharCount(bytes));
  FUZZ_REQUIRE(DecodeUtf8(sanitized) == decoded);
  FUZZ_REQUIRE(Encode(decoded) == sanitized);
  if (!valid) FUZZ_REQUIRE(decoded.find(kReplacement) != std::u32string::npos);
}

void CheckCodePoints(std::string_view bytes) {
  std::u32string codePoints(bytes.size() / sizeof(char32_t), U'\0');
  std::memcpy(codePoints.data(), bytes.data(), codePoints.size() * sizeof(char32_t));
  const std::string encoded = Encode(codePoints);
  FUZZ_REQUIRE(IsValidUtf8(encoded));
  // Code points that cannot be encoded (surrogates, values past U+10FFFF) come back as replacements.
  std::u32string expected = codePoints;
  for (char32_t& c : expected) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  }
  FUZZ_REQUIRE(DecodeUtf8(encoded) == expected);
}

}  // namespace
}  // namespace relaypad::platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  relaypad::platform::CheckBytes(bytes);
  relaypad::platform::CheckCodePoints(bytes);
  return 0;
}
