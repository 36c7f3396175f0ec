#include "core/MainPos.h"

#include <climits>
#include <cmath>

#include "core/NumberReading.h"
#include "core/TrimBlanks.h"

namespace relaypad::core {

namespace {

// A coordinate in twips; nullopt when it does not fit an int (a value no frame can take).
std::optional<int> ReadCoordinate(std::string_view text) {
  const double rounded = std::nearbyint(ReadLeadingNumber(text));
  if (!(rounded >= INT_MIN && rounded <= INT_MAX)) return std::nullopt;
  return static_cast<int>(rounded);
}

}  // namespace

std::optional<TwipsGeometry> ParseMainPos(std::string_view value) {
  // Left, top and width each end at the first blank; the height is what remains.
  std::string_view pieces[4];
  std::string_view rest = TrimBlanks(value);
  for (int index = 0; index < 3; ++index) {
    const std::size_t blank = rest.find_first_of(kBlanks);
    if (blank == std::string_view::npos) return std::nullopt;
    pieces[index] = rest.substr(0, blank);
    rest = TrimBlanks(rest.substr(blank + 1));
  }
  if (rest.empty()) return std::nullopt;
  pieces[3] = rest;

  int numbers[4] = {};
  for (int index = 0; index < 4; ++index) {
    const auto number = ReadCoordinate(pieces[index]);
    if (!number) return std::nullopt;
    numbers[index] = *number;
  }
  return TwipsGeometry{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string FormatMainPos(const TwipsGeometry& geometry) {
  return PrintNumber(geometry.left) + " " + PrintNumber(geometry.top) + " " + PrintNumber(geometry.width) + " " +
         PrintNumber(geometry.height);
}

}  // namespace relaypad::core
