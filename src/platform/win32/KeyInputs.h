// The SendInput events that type a key description's strokes.
#pragma once

#include <functional>
#include <vector>

#include "platform/KeyDescription.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// The events of one stroke, appended to `inputs`: the modifiers pressed, the key, the modifiers released. A
// character without modifiers goes as Unicode packets (one per UTF-16 unit); with modifiers, as the key of the
// receiver's keyboard layout that types it, where there is one.
void AppendStrokeInputs(std::vector<INPUT>& inputs, const KeyStroke& stroke, HKL layout);

// The mark in the extra information of every event of RelayPad's, which tells them from the user's keys.
constexpr ULONG_PTR kOwnInput = 0x52504144;

// A key's press or release, marked.
INPUT KeyEvent(WORD key, bool up);

// Puts events into the input stream and returns how many it put there, as SendInput does.
using InputSink = std::function<UINT(UINT count, INPUT* inputs)>;
UINT SendToInputStream(UINT count, INPUT* inputs);
// Puts all the events through `sink`; throws PlatformError when it took fewer (input blocked by another
// program, or refused).
void SendAll(const InputSink& sink, std::vector<INPUT>& inputs);

}  // namespace relaypad::platform::win32
