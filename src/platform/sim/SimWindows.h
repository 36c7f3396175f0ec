// The simulated window system: other programs' top-level windows, RelayPad's own form windows, the cursor,
// the keys, all driven step by step by a test.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform::sim {

// A top-level window drawn by RelayPad's own forms; the window system reads its state from the form.
class FormWindow {
 public:
  FormWindow() = default;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  virtual std::string WindowTitle() const = 0;
  virtual Rect WindowRect() const = 0;
  virtual bool WindowShown() const = 0;
  virtual bool WindowMinimized() const = 0;
  // The user or an activation minimizes or restores it.
  virtual void SetWindowMinimized(bool minimized) = 0;
  // The user closes it from its system menu.
  virtual void CloseWindow() = 0;

 protected:
  ~FormWindow() = default;
};

// Another program's window as a test sets it up.
struct WindowSpec {
  std::string title{};
  TaskHandle task = 0;  // 0 gives the window a task of its own
  bool visible = true;
  bool minimized = false;
  Rect rect{};  // screen pixels; the cursor is never over an empty one
};

class SimWindows final : public WindowSystem {
 public:
  SimWindows();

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

  // Test controls. Handles are distinct 64-bit values, each beyond 16 and 32 bits, so a truncated handle
  // names no window. A vanished window keeps its record, so tests can still inspect it.

  // Adds another program's window on top of the stacking order; it is not activated.
  WindowHandle AddWindow(const WindowSpec& spec);
  TaskHandle NewTask();
  // The task of every RelayPad form window.
  TaskHandle OwnTask() const { return ownTask_; }
  // The window vanishes; a form window closes as from its system menu (running its unload steps).
  void CloseWindow(WindowHandle window);
  // These four apply to other programs' windows; a form's own state comes from the form.
  void SetTitle(WindowHandle window, std::string title);
  void SetVisible(WindowHandle window, bool visible);
  void SetRect(WindowHandle window, const Rect& rect);
  void SetMinimized(WindowHandle window, bool minimized);
  void Raise(WindowHandle window);
  void Lower(WindowHandle window);
  // As the user clicking the window: restores, raises and activates it; 0 leaves no window active.
  void Activate(WindowHandle window);
  // RaiseAndActivate then fails for the window, as when a window manager refuses to focus it.
  void SetRefusesActivation(WindowHandle window, bool refuses);
  bool KeepsAbove(WindowHandle window) const;
  // Every window RaiseAndActivate was asked for, in order.
  const std::vector<WindowHandle>& ActivationRequests() const { return activationRequests_; }

  // Moves the cursor. `over` names the window under the cursor at that point whatever the rectangles say;
  // without it the topmost shown, not minimized window whose rectangle holds the point is under it.
  void MoveCursor(Point screen, std::optional<WindowHandle> over = std::nullopt);
  void PressKey(int virtualKey);
  void ReleaseKey(int virtualKey);
  // Pressed and released between two reads: only the pressed-since bit is left.
  void TapKey(int virtualKey);
  // Whether the key is down now; unlike GetAsyncKeyState it changes nothing.
  bool KeyDown(int virtualKey) const;
  // Runs once, at the start of the next GetAsyncKeyState: input that arrives between two reads of a pass.
  void BeforeNextKeyStateRead(std::function<void()> input) { beforeKeyStateRead_ = std::move(input); }
  void SetProfileDirectory(std::string directory) { profileDirectory_ = std::move(directory); }

  // For the forms runtime: a form's window, created on top and shown while the form says so.
  WindowHandle AddFormWindow(FormWindow& form);
  void DestroyWindow(WindowHandle window);
  // Raises the window and makes it active without restoring it, as a focus request does.
  void ActivateWithoutRestore(WindowHandle window);
  // Whatever changed about the window (hidden, minimized), the activation moves on when it cannot stay.
  void WindowChanged(WindowHandle window);

 private:
  struct Window {
    TaskHandle task = 0;
    std::string title;
    bool visible = true;
    bool minimized = false;
    Rect rect;
    bool alive = true;
    bool keepAbove = false;
    bool refusesActivation = false;
    FormWindow* form = nullptr;
  };
  struct KeyState {
    bool down = false;
    bool pressedSince = false;
  };

  WindowHandle NextHandle();
  Window* Find(WindowHandle window);
  const Window* Find(WindowHandle window) const;
  Window& Other(WindowHandle window);  // throws std::out_of_range for no other program's window
  static bool Shown(const Window& window);
  static bool Minimized(const Window& window);
  static Rect RectOf(const Window& window);
  void Restore(Window& window);
  void ToTop(WindowHandle window);
  void Unstack(WindowHandle window);
  // When the active window vanished, hid or was minimized, the topmost window that can be active takes over.
  void FallBackActivation();
  WindowHandle TopmostAt(Point screen) const;

  std::uint64_t handlesIssued_ = 0;
  WindowHandle desktop_ = 0;
  TaskHandle ownTask_ = 0;
  std::map<WindowHandle, Window> windows_;
  std::vector<WindowHandle> stack_;  // top first; live windows only
  WindowHandle active_ = 0;
  std::vector<WindowHandle> activationRequests_;
  Point cursor_;
  std::optional<WindowHandle> underCursor_;
  std::map<int, KeyState> keys_;
  std::function<void()> beforeKeyStateRead_;
  std::string profileDirectory_;
};

}  // namespace relaypad::platform::sim
