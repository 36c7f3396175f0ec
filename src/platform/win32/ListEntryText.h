// How a list entry's text is drawn: line breaks as a mark, and characters that the list's font lacks (such as
// those beyond the BMP) in a font that has them, as the system's script processor finds it.
#pragma once

#include <string>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// The entry as it shows on one line: each line break (CR LF, CR or LF) one "¶".
std::wstring ShownEntry(const std::wstring& entry);
// Draws `text` at the left of `area`, vertically centred, in the DC's font and colours.
void DrawEntryText(HDC dc, const RECT& area, const std::wstring& text);

}  // namespace relaypad::platform::win32
