// The window system on Wayland: the compositor's list of top-level windows (ToplevelList: wlroots' or KDE's
// protocol) for titles, the active window and activation. The stacking order and the processes come from KDE's
// list where KWin gives it, else from sway's tree where sway runs ($SWAYSOCK). No protocol tells the pointer's
// position, the window under it or its buttons outside RelayPad's own windows: those come from the forms' own
// events (OwnPointer.h), and elsewhere the calls give their stated failure values. Handles are the list's ids;
// the desktop is a handle no window has. RelayPad's own windows are among them: OwnWindow() tells the forms
// which is theirs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/OwnPointer.h"
#include "platform/Platform.h"
#include "platform/wayland/ToplevelList.h"

namespace relaypad::platform::wayland {

class WaylandConnection;

class WaylandWindowSystem final : public WindowSystem {
 public:
  // The connection must offer a top-level list (UsesWindowList()). `swaySocket` is sway's IPC socket, "" where
  // there is none. `ownAppId` is the app id this process's windows carry, by which they are known where sway tells
  // no process. `ownPointer` tells the pointer over them; without it the pointer is never known.
  WaylandWindowSystem(WaylandConnection& connection, std::string swaySocket, std::string ownAppId = "",
                      OwnPointerSource ownPointer = {});

  // The handle of this process's window that the forms know as `key` and show titled `title`: the window found
  // for the key before while it is open, else the newest of this process's windows with the title that no other
  // key has; 0 while the compositor lists none.
  WindowHandle OwnWindow(std::uint64_t key, const std::string& title);

  // Whether the connection offers a top-level list that this window system can work on.
  static bool UsesWindowList(const WaylandConnection& connection);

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
  // The open windows from the top down, each with its process where the compositor or sway tells it.
  std::vector<Placed> Stacking();
  // Whether the window is this process's: by the process told, else by the app id.
  bool IsOwn(const Toplevel& toplevel, TaskHandle task) const;

  WaylandConnection& connection_;
  std::string swaySocket_;
  std::string ownAppId_;
  OwnPointerSource ownPointer_;
  std::uint64_t rightPressesRead_ = 0;  // the count at the previous reading of the right button
  TaskHandle ownTask_;
  std::unique_ptr<ToplevelList> toplevels_;
  std::map<std::uint64_t, WindowHandle> own_;  // the forms' keys -> their windows
};

}  // namespace relaypad::platform::wayland
