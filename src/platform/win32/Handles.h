// Window handles as the platform interface carries them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

// A kernel object's handle, closed with its owner.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

inline HWND ToHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)); }
inline WindowHandle ToHandle(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace relaypad::platform::win32
