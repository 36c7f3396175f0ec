// The Windows API as the win32 backend includes it.
#pragma once

#include <windows.h>

// These are also names of the platform interface; the backend calls the functions by their own names.
#undef GetWindowText
#undef MessageBox
#undef GetWindowTask
