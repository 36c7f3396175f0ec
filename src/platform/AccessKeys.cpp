/*
 * Finds the key a caption marks by scanning its decoded characters, and the control a label's key
 * leads to by walking onward from the label.
 */
#include "platform/AccessKeys.h"

#include <string>

#include "platform/FormParts.h"
#include "platform/LetterCase.h"
#include "platform/Utf8.h"

namespace relaypad::platform {

char32_t AccessKeyOf(std::string_view caption) {
  const std::u32string characters = DecodeUtf8(caption);
  for (std::size_t i = 0; i + 1 < characters.size(); ++i) {
    if (characters[i] != U'&') continue;
    if (characters[i + 1] != U'&') return SmallLetter(characters[i + 1]);
    // Skips the second half of "&&" too, so "A&&&B" passes the pair and yields b.
    ++i;
  }
  return 0;
}

std::optional<std::size_t> AccessKeyTarget(const std::vector<ControlDesign>& designs, std::size_t label) {
  for (std::size_t i = label + 1; i < designs.size(); ++i) {
    if (designs[i].tabStop && KindTakesFocus(designs[i].kind)) return i;
  }
  return std::nullopt;
}

}  // namespace relaypad::platform
