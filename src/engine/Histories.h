// The transfer history and the clipboard history: newest first, no two equal entries, at most `capacity`.
#pragma once

#include <string_view>

#include "engine/Engine.h"

namespace relaypad::engine {

// Puts the text at the top of the list, dropping an equal entry or else the oldest one beyond the capacity,
// and selects it. A list that refuses the text is reported; false then.
bool AddHistoryEntry(platform::Forms& forms, std::string_view text, platform::Control& list, int capacity);
bool AddTransferHistory(Engine& engine, std::string_view text);
bool AddClipHistory(Engine& engine, std::string_view text);
// Removes the entries beyond a new capacity, oldest first.
void TrimHistory(platform::Control& list, int capacity);
// Removes every entry.
void ClearTransferHistory(platform::Control& list);
// Keeps only the text the field shows, as the one selected entry.
void ClearClipHistory(platform::Control& list);

}  // namespace relaypad::engine
