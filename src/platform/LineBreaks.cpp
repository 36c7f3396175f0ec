/*
 * Converts line breaks in one copying pass each way, looking at one neighbouring character.
 */
#include "platform/LineBreaks.h"

namespace relaypad::platform {

std::string ToEngineLineBreaks(std::string_view desktopText) {
  std::string out;
  out.reserve(desktopText.size() + desktopText.size() / 16);
  for (std::size_t i = 0; i < desktopText.size(); ++i) {
    // An LF after a CR is left alone, so converting twice changes nothing more.
    if (desktopText[i] == '\n' && (i == 0 || desktopText[i - 1] != '\r')) out.push_back('\r');
    out.push_back(desktopText[i]);
  }
  return out;
}

std::string ToDesktopLineBreaks(std::string_view engineText) {
  std::string out;
  out.reserve(engineText.size());
  for (std::size_t i = 0; i < engineText.size(); ++i) {
    // Drops just the CR next to the LF: CR CR LF becomes CR LF.
    if (engineText[i] == '\r' && i + 1 < engineText.size() && engineText[i + 1] == '\n') continue;
    out.push_back(engineText[i]);
  }
  return out;
}

}  // namespace relaypad::platform
