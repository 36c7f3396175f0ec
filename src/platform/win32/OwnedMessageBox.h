// A message box that opens centred over the window it belongs to, not at the screen's centre where the
// system puts it.
#pragma once

#include <string>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// MessageBoxW with `owner` (may be nullptr: then where the system puts it); returns its result, 0 when it
// could not open.
int OwnedMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT style);

}  // namespace relaypad::platform::win32
