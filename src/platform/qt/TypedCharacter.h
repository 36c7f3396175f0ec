// The character a key press types, as the engine's key handlers number it.
#pragma once

#include <optional>

class QKeyEvent;

namespace relaypad::platform::qt {

// 13 for Enter (Shift or not), 10 for Ctrl+Enter, else the first code point the key types; nullopt for a key
// that types no character (Tab moves the focus, Alt and Meta combinations are commands, Delete edits).
std::optional<int> TypedCharacter(const QKeyEvent& event);

}  // namespace relaypad::platform::qt
