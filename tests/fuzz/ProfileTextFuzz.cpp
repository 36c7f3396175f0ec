// The settings file reader: any file reads, writes back to itself, and an edit changes the one key it names.
//
// Input: section, key, value, a second section and key, each ended by a NUL byte; then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/ProfileText.h"
#include "core/TrimBlanks.h"
#include "platform/Utf8.h"

namespace relaypad::core {
namespace {

std::string_view TakeField(std::string_view& input) {
  const std::size_t end = input.find('\0');
  const std::string_view field = input.substr(0, end);
  input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  return field;
}

bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void Check(std::string_view input) {
  const std::string_view section = TakeField(input);
  const std::string_view key = TakeField(input);
  const std::string_view value = TakeField(input);
  const std::string_view otherSection = TakeField(input);
  const std::string_view otherKey = TakeField(input);

  const ProfileText original = ProfileText::FromBytes(input);
  const std::string bytes = original.ToBytes();
  // Lines that are neither UTF-8 nor Shift-JIS are written back as they came; a UTF-8 file stays one.
  FUZZ_REQUIRE(!platform::IsValidUtf8(input) || platform::IsValidUtf8(bytes));
  // Every line is kept as it stands, so what is written reads back as the same lines.
  FUZZ_REQUIRE(ProfileText::FromBytes(bytes).ToBytes() == bytes);

  ProfileText edited = original;
  if (!edited.Set(section, key, value)) {
    FUZZ_REQUIRE(edited.ToBytes() == bytes);
    return;
  }
  const std::string editedBytes = edited.ToBytes();
  const ProfileText reread = ProfileText::FromBytes(editedBytes);
  const std::string expected(TrimBlanks(value));
  FUZZ_REQUIRE(edited.Find(section, key) == expected);
  FUZZ_REQUIRE(reread.Find(section, key) == expected);
  if (!SameName(section, otherSection) || !SameName(key, otherKey)) {
    FUZZ_REQUIRE(reread.Find(otherSection, otherKey) == original.Find(otherSection, otherKey));
  }

  // Storing the same value again replaces the line rather than adding one.
  ProfileText again = reread;
  FUZZ_REQUIRE(again.Set(section, key, value));
  FUZZ_REQUIRE(again.ToBytes() == editedBytes);
}

}  // namespace
}  // namespace relaypad::core

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::core::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
