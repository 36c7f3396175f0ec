// Fonts that show RelayPad's Japanese texts.
#pragma once

#include <string>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// The system's message font when it draws Japanese itself, else a font of the Japanese character set (the
// usual Windows ones first).
std::wstring JapaneseFace();
// The face where it is installed, else an installed stand-in that looks alike, else "".
std::wstring InstalledFace(const std::wstring& face);
HFONT CreateUiFont(const std::wstring& face, double points, int dpi);

}  // namespace relaypad::platform::win32
