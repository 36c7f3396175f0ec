// The stored frame position: whatever reads as a position is stored back in a form that reads the same, and
// every position survives being stored.
//
// Input: the stored value; its first 16 bytes are also taken as a position of four ints.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/MainPos.h"

namespace relaypad::core {
namespace {

void Check(std::string_view value) {
  const auto geometry = ParseMainPos(value);
  // Blanks around the value do not count.
  FUZZ_REQUIRE(ParseMainPos(" \t" + std::string(value) + "\t ") == geometry);
  if (geometry) {
    const std::string stored = FormatMainPos(*geometry);
    FUZZ_REQUIRE(ParseMainPos(stored) == geometry);
  }

  int numbers[4];
  if (value.size() < sizeof numbers) return;
  std::memcpy(numbers, value.data(), sizeof numbers);
  const TwipsGeometry any{numbers[0], numbers[1], numbers[2], numbers[3]};
  FUZZ_REQUIRE(ParseMainPos(FormatMainPos(any)) == any);
}

}  // namespace
}  // namespace relaypad::core

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::core::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
