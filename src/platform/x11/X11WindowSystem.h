// The window system on Xlib with the EWMH conventions. Handles are client windows (those carrying WM_STATE);
// the desktop is the root window. Points are the forms' pixels: X counts in device pixels, converted here.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/ScreenPixels.h"

namespace relaypad::platform::x11 {

class X11Connection;

class X11WindowSystem final : public WindowSystem {
 public:
  using ScreensSource = std::function<std::vector<ScaledScreen>()>;

  // Switches LC_CTYPE to C.UTF-8 when the current locale cannot decode compound-text titles. `screens` tells
  // the forms' scale at each call; without it device pixels are the forms' pixels.
  explicit X11WindowSystem(X11Connection& connection, ScreensSource screens = {});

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
  // Whether the window becomes the active one within `timeout`.
  bool WaitUntilActive(WindowHandle window, std::chrono::milliseconds timeout);

  X11Connection& connection_;
  ScreensSource screens_;
  // The client found in each top-level window under the pointer: searching a manager's frame, decorations and
  // all, costs dozens of round trips, and the mouse task asks on every pass.
  std::unordered_map<WindowHandle, WindowHandle> clientInTopLevel_;
};

}  // namespace relaypad::platform::x11
