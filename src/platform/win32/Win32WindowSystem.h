// The window system on User32. Handles are HWNDs of top-level windows; a task is the owning process's id.
#pragma once

#include "platform/Platform.h"

namespace relaypad::platform::win32 {

class Win32WindowSystem final : public WindowSystem {
 public:
  WindowHandle GetActiveWindow() override;
  Point GetCursorPos() override;
  WindowHandle WindowFromPoint(Point screen) override;
  WindowHandle GetDesktopHwnd() override;
  TaskHandle GetWindowTask(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  std::string GetWindowText(WindowHandle window) override;
  bool RaiseAndActivate(WindowHandle window) override;
  void SetKeepAbove(WindowHandle window, bool above) override;
  int GetAsyncKeyState(int virtualKey) override;
  std::string ProfileDirectory() override;
};

}  // namespace relaypad::platform::win32
