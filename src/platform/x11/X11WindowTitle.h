// Window titles in whatever encoding the client set them.
#pragma once

#include "platform/x11/X11Lib.h"

#include <string>

namespace relaypad::platform::x11 {

class X11Connection;

// Xlib decodes compound text (xterm's Japanese titles) only in a UTF-8 locale it supports: keeps LC_CTYPE when
// it is one, else switches it to C.UTF-8. main() is expected to have called setlocale(LC_ALL, "") before.
void EnsureUtf8Ctype();

// The title as well-formed UTF-8: _NET_WM_NAME, else WM_NAME in its own encoding; "" for none or a vanished
// window.
std::string ReadWindowTitle(const X11Connection& connection, Window window);

}  // namespace relaypad::platform::x11
