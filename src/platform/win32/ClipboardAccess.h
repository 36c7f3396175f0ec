// The clipboard opened for one operation, closed again when the object goes.
#pragma once

#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class ClipboardAccess {
 public:
  // Opens the clipboard for `owner`, waiting a little while another program has it open. Throws PlatformError
  // when it stays taken.
  explicit ClipboardAccess(HWND owner);
  ~ClipboardAccess();
  ClipboardAccess(const ClipboardAccess&) = delete;
  ClipboardAccess& operator=(const ClipboardAccess&) = delete;
};

}  // namespace relaypad::platform::win32
