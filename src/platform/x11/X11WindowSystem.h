// The window system on Xlib with the EWMH conventions. Handles are client windows (those carrying WM_STATE);
// the desktop is the root window. Points are the forms' pixels: X counts in device pixels, converted here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/ScreenPixels.h"

namespace relaypad::platform::x11 {

class ActivationWatch;
class X11Connection;

class X11WindowSystem final : public WindowSystem {
 public:
  using ScreensSource = std::function<std::vector<ScaledScreen>()>;

  // Switches LC_CTYPE to C.UTF-8 when the current locale cannot decode compound-text titles. `screens` tells
  // the forms' scale at each call; without it device pixels are the forms' pixels.
  explicit X11WindowSystem(X11Connection& connection, ScreensSource screens = {});
  ~X11WindowSystem() override;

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
  bool PointerSampleDue() override;
  std::string ProfileDirectory() override;

 private:
  // What was found for a window, good while no top-level window has changed since.
  struct Known {
    std::uint64_t of = 0;
    std::uint64_t found = 0;
    std::uint64_t topLevelChanges = 0;
  };
  struct ActiveReading {
    WindowHandle window = 0;
    bool announced = false;  // a change would come as an event: the manager names it, not the input focus
  };

  // The active window read from the server.
  ActiveReading ReadActiveWindow();
  // Whether the window becomes the active one within `timeout`.
  bool WaitUntilActive(WindowHandle window, std::chrono::milliseconds timeout);
  // The top-level changes announced up to the latest reply.
  std::uint64_t TopLevelChangesSoFar();

  X11Connection& connection_;
  ScreensSource screens_;
  // The mouse task asks for the active window, the cursor, the window under it and its task on every sample:
  // each is read again only where an event may have changed the answer.
  std::unique_ptr<ActivationWatch> activation_;
  std::optional<WindowHandle> knownActive_;
  // The latest cursor reading and the top-level window the server found under it.
  struct PointerReading {
    Point at;
    WindowHandle topLevel = 0;  // None over the bare root
    std::uint64_t topLevelChanges = 0;
  };
  std::optional<PointerReading> pointer_;
  // The client found in each top-level window under the pointer: searching a manager's frame, decorations and
  // all, costs dozens of round trips.
  std::unordered_map<WindowHandle, Known> clientInTopLevel_;
  Known taskOfWindow_;
};

}  // namespace relaypad::platform::x11
