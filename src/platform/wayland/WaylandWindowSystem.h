// The window system on Wayland: the compositor's list of top-level windows (zwlr_foreign_toplevel_manager_v1)
// for titles, the active window and activation; where sway runs ($SWAYSOCK), its tree for the stacking order and
// the processes. No protocol tells the pointer's position outside RelayPad's own windows, nor the window under
// it: those calls give their stated failure values. Handles are the ids of WaylandToplevels; the desktop is a
// handle no window has.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/wayland/WaylandToplevels.h"

namespace relaypad::platform::wayland {

class WaylandConnection;

class WaylandWindowSystem final : public WindowSystem {
 public:
  // The connection must offer the top-level list. `swaySocket` is sway's IPC socket, "" where there is none.
  WaylandWindowSystem(WaylandConnection& connection, std::string swaySocket);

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

 private:
  struct Placed {
    WindowHandle window = 0;
    TaskHandle task = 0;
  };
  // The open windows from the top down, each with its process where sway tells it.
  std::vector<Placed> Stacking();

  WaylandConnection& connection_;
  std::string swaySocket_;
  WaylandToplevels toplevels_;
};

}  // namespace relaypad::platform::wayland
