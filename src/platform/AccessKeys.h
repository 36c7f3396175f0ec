// Access keys: the "(&X)" of a caption, and where a label's key moves the focus.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform {

// The key a caption's "&" marks, as its small letter (LetterCase.h); 0 for none. "&&" shows one "&".
char32_t AccessKeyOf(std::string_view caption);

// The control a label's access key focuses, as labels never take the focus themselves: the next control after
// `label` in the tab order (the design's order) that takes the focus; nullopt for none.
std::optional<std::size_t> AccessKeyTarget(const std::vector<ControlDesign>& designs, std::size_t label);

}  // namespace relaypad::platform
