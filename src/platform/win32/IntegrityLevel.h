// Windows drops the input one program sends to another that runs at a higher integrity level (one started as
// administrator) without telling the sender: SendInput still reports its events as sent.
#pragma once

#include <optional>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// The integrity level of a process, the last part of its token's label (0x2000 medium, 0x3000 high); none
// when it cannot be read.
std::optional<DWORD> IntegrityLevel(HANDLE process);

// True when the window's program runs at a higher integrity level than this one, so that it takes no keys
// from it. False when either level cannot be read: then the keys are sent as usual.
bool OutranksThisProgram(HWND window);

}  // namespace relaypad::platform::win32
