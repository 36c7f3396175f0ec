// Clipboard content as bytes, taken from and given to the clipboard's memory handles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// A movable memory block holding the bytes, for SetClipboardData; nullptr when memory runs out.
HGLOBAL GlobalCopy(std::string_view bytes);
// The bytes of a memory block; nullopt when the handle is none.
std::optional<std::string> GlobalBytes(HANDLE handle);
// The UTF-16 text of a CF_UNICODETEXT block, up to its terminator.
std::wstring GlobalText(HANDLE handle);
// The block of a CF_UNICODETEXT text, its terminator included.
HGLOBAL GlobalText(std::wstring_view text);

}  // namespace relaypad::platform::win32
