// Line breaks across the seam: text coming in has CR LF line breaks, going out LF ones, and only line breaks
// change on the way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/LineBreaks.h"

namespace relaypad::platform {
namespace {

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

bool EveryLineFeedAfterCarriageReturn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

bool HasLoneCarriageReturn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
  }
  return false;
}

void Check(std::string_view text) {
  const std::string engine = ToEngineLineBreaks(text);
  const std::string desktop = ToDesktopLineBreaks(text);
  FUZZ_REQUIRE(EveryLineFeedAfterCarriageReturn(engine));
  FUZZ_REQUIRE(ToEngineLineBreaks(engine) == engine);
  FUZZ_REQUIRE(ToDesktopLineBreaks(engine) == desktop);
  FUZZ_REQUIRE(WithoutCarriageReturns(engine) == WithoutCarriageReturns(text));
  FUZZ_REQUIRE(WithoutCarriageReturns(desktop) == WithoutCarriageReturns(text));
  FUZZ_REQUIRE(desktop.find("\r\n") == std::string::npos || text.find("\r\r\n") != std::string_view::npos);
  // Text in the engine's form, with no lone CR, goes out and comes back unchanged.
  if (EveryLineFeedAfterCarriageReturn(text) && !HasLoneCarriageReturn(text)) {
    FUZZ_REQUIRE(ToEngineLineBreaks(desktop) == text);
  }
  // Text without CR goes in and comes back out unchanged.
  if (text.find('\r') == std::string_view::npos) FUZZ_REQUIRE(ToDesktopLineBreaks(engine) == text);
}

}  // namespace
}  // namespace relaypad::platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  relaypad::platform::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
