// Xlib for the x11 backend. The platform interface comes first: Xlib's KeyPress macro would otherwise rename a
// member of its forms runtime.
#pragma once

#include "platform/Platform.h"

#include <X11/Xlib.h>
