// The edit operand: the selection of the edit box when it holds a character, otherwise its whole text.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace relaypad::engine {

std::string EditOperand(const platform::Control& editBox);
// The edit operand, removed from the edit box.
std::string TakeEditOperand(platform::Control& editBox);

}  // namespace relaypad::engine
