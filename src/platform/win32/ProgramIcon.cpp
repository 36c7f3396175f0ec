#include "platform/win32/ProgramIcon.h"

namespace relaypad::platform::win32 {

HICON ProgramIcon(int size) {
  // Shared icons are the system's to free.
  auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconResource),
                                             IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
  return icon != nullptr ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
}

}  // namespace relaypad::platform::win32
