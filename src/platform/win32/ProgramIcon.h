// The program's icon, from the resources of relaypad.exe (resource id 1).
#pragma once

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

inline constexpr int kProgramIconResource = 1;

// The icon in the size asked for; the system's application icon where the program carries none (the tests).
HICON ProgramIcon(int size);

}  // namespace relaypad::platform::win32
