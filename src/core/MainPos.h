// The frame position stored as "MainPos" in section "Window".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace relaypad::core {

struct TwipsGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TwipsGeometry&, const TwipsGeometry&) = default;
};

// The four blank-separated numbers of a stored value; nullopt when it holds fewer than four.
std::optional<TwipsGeometry> ParseMainPos(std::string_view value);
// The stored form: each number printed (see PrintNumber) and joined with one blank.
std::string FormatMainPos(const TwipsGeometry& geometry);

}  // namespace relaypad::core
