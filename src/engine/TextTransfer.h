// Delivering a text into another program's window: as keystrokes in pieces, or as one clipboard paste.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace relaypad::engine {

enum class Delivery {
  Delivered,
  ReceiverLost,
  Stopped,          // the run was asked to end: what was typed stays, a paste's clipboard is put back
  PasteNotFetched,  // the paste key went out but the receiver did not take the text in time
};

// The keystroke descriptions a text is typed with: the ten special characters in braces, line feeds dropped,
// a new piece as soon as one passes 256 characters.
std::vector<std::string> KeyPieces(std::string_view text);

// Raises and activates the window; nothing for a handle that no longer names a window.
void ActivateWindow(Engine& engine, platform::WindowHandle window);

// Delivers the text into the window, as the option `SendByClip` says, and leaves it active. Stops at once when
// the window has gone or cannot be kept active (ReceiverLost), so nothing is typed into another window, and
// when the run is asked to end (Stopped). A paste puts everything the clipboard held back afterwards. Throws
// platform::PlatformError when the clipboard or the keystroke sender fails.
Delivery SendTextToWindow(Engine& engine, platform::WindowHandle window, std::string_view text);

// SendTextToWindow for a command: a delivery that did not arrive, or a failure, is reported to the user.
void DeliverAndReport(Engine& engine, platform::WindowHandle window, std::string_view text);
// Reports a delivery that did not arrive; nothing for one that did.
void ReportUndelivered(platform::Forms& forms, Delivery delivery);

}  // namespace relaypad::engine
