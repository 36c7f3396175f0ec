// Delivering a text into another program's window: as keystrokes in pieces, or as one clipboard paste.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace relaypad::engine {

// The keystroke descriptions a text is typed with: the ten special characters in braces, line feeds dropped,
// a new piece as soon as one passes 256 characters.
std::vector<std::string> KeyPieces(std::string_view text);

// Raises and activates the window; nothing for a handle that no longer names a window.
void ActivateWindow(Engine& engine, platform::WindowHandle window);

// Delivers the text into the window, as the option `SendByClip` says, and leaves it active. Stops at once when
// the window has gone or cannot be kept active (ReceiverLost), so nothing is typed into another window, and
// when the run is asked to end (Stopped: what was typed stays). A paste puts everything the clipboard held back
// afterwards, also when the receiver did not fetch it (PasteNotFetched). Throws KeystrokeFailure when the
// keystroke sender fails, platform::PlatformError when the clipboard does.
platform::SendResult SendTextToWindow(Engine& engine, platform::WindowHandle window, std::string_view text);

// SendTextToWindow for a command: a delivery that did not arrive, or a failure, is reported to the user.
void DeliverAndReport(Engine& engine, platform::WindowHandle window, std::string_view text);

}  // namespace relaypad::engine
