/*
 * Keeps a simulated desktop as plain data: window records by handle, a stacking list, one active
 * handle, the cursor and the key states. Queries go through Find, which hides vanished windows,
 * and through Shown, Minimized and RectOf, which ask the form for a form window and the record for
 * another program's. Hiding, minimizing or destroying a window here ends in WindowChanged, which
 * moves the activation on if the active window cannot keep it. A form that changes its own state
 * has to have WindowChanged called too, since a changed form is not noticed otherwise.
 */
#include "platform/sim/SimWindows.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/Cp932.h"

namespace relaypad::platform::sim {

namespace {

constexpr std::size_t kTitleBytes = 255;

bool Holds(const Rect& rect, Point point) {
  // Left and top edges are inside, right and bottom outside: a rectangle from 0 to 10 holds x = 0
  // to 9. So adjoining windows share no pixel, and an empty rectangle holds no point.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

// Members are initialized in declaration order, so handlesIssued_ has to stay declared before
// these two, which already draw from it.
SimWindows::SimWindows() : desktop_(NextHandle()), ownTask_(NextHandle()) {}

// Above 32 bits and with the 16-bit sign bit set, so handles survive only when kept whole.
WindowHandle SimWindows::NextHandle() {
  ++handlesIssued_;
  // The first handle is 0x100008001 and the second 0x200008002; cut to 32 bits the first becomes
  // 0x8001, which names nothing.
  return (handlesIssued_ << 32) + 0x8000 + handlesIssued_;
}

SimWindows::Window* SimWindows::Find(WindowHandle window) {
  auto found = windows_.find(window);
  // Records stay in the map after a window vanishes, so being found is not enough.
  return found != windows_.end() && found->second.alive ? &found->second : nullptr;
}

const SimWindows::Window* SimWindows::Find(WindowHandle window) const {
  auto found = windows_.find(window);
  return found != windows_.end() && found->second.alive ? &found->second : nullptr;
}

SimWindows::Window& SimWindows::Other(WindowHandle window) {
  Window* found = Find(window);
  // A form window and a vanished one are refused alike, so a test that sets up the wrong window
  // stops at once.
  if (found == nullptr || found->form != nullptr) throw std::out_of_range("sim: no other program's window");
  return *found;
}

bool SimWindows::Shown(const Window& window) { return window.form ? window.form->WindowShown() : window.visible; }

bool SimWindows::Minimized(const Window& window) {
  return window.form ? window.form->WindowMinimized() : window.minimized;
}

Rect SimWindows::RectOf(const Window& window) { return window.form ? window.form->WindowRect() : window.rect; }

// ---------------------------------------------------------------------------
// WindowSystem

WindowHandle SimWindows::GetActiveWindow() { return active_; }

Point SimWindows::GetCursorPos() { return cursor_; }

WindowHandle SimWindows::WindowFromPoint(Point screen) {
  // The override holds only at the exact cursor position and while its window lives; otherwise the
  // rectangles decide.
  if (screen == cursor_ && underCursor_ && Find(*underCursor_) != nullptr) return *underCursor_;
  return TopmostAt(screen);
}

WindowHandle SimWindows::TopmostAt(Point screen) const {
  // The first hit is the topmost, as the list runs from the top. The lookup cannot miss: stacked
  // handles have records, and records are not erased.
  for (WindowHandle handle : stack_) {
    const Window& window = windows_.at(handle);
    if (Shown(window) && !Minimized(window) && Holds(RectOf(window), screen)) return handle;
  }
  return desktop_;
}

WindowHandle SimWindows::GetDesktopHwnd() { return desktop_; }

TaskHandle SimWindows::GetWindowTask(WindowHandle window) {
  const Window* found = Find(window);
  return found ? found->task : 0;
}

std::vector<WindowHandle> SimWindows::TopLevelWindows() { return stack_; }

bool SimWindows::IsWindowVisible(WindowHandle window) {
  const Window* found = Find(window);
  return found != nullptr && Shown(*found);
}

bool SimWindows::IsWindow(WindowHandle window) { return Find(window) != nullptr; }

std::string SimWindows::GetWindowText(WindowHandle window) {
  const Window* found = Find(window);
  if (found == nullptr) return "";
  const std::string title = found->form ? found->form->WindowTitle() : found->title;
  return std::string(CutToCp932Bytes(title, kTitleBytes));
}

bool SimWindows::RaiseAndActivate(WindowHandle window) {
  // Recorded before the checks, so refused and unknown windows are listed too.
  activationRequests_.push_back(window);
  Window* found = Find(window);
  if (found == nullptr || !Shown(*found) || found->refusesActivation) return false;
  Activate(window);
  // Activate reports nothing, and a form may destroy its window while being restored, so success
  // is read back here.
  return active_ == window;
}

void SimWindows::SetKeepAbove(WindowHandle window, bool above) {
  if (Window* found = Find(window)) found->keepAbove = above;
}

int SimWindows::GetAsyncKeyState(int virtualKey) {
  // The hook is emptied before it runs, so it may read keys itself or set a new hook. It runs
  // ahead of the lookup, so keys it presses count in this very read.
  if (beforeKeyStateRead_) std::exchange(beforeKeyStateRead_, nullptr)();
  KeyState& key = keys_[virtualKey];
  const int state = (key.down ? kKeyDown : 0) | (key.pressedSince ? kKeyPressedSince : 0);
  // Reading uses up the pressed-since bit: after PressKey the first read gives both bits and the
  // second only kKeyDown; after TapKey the second gives 0.
  key.pressedSince = false;
  return state;
}

std::string SimWindows::ProfileDirectory() { return profileDirectory_; }

// ---------------------------------------------------------------------------
// Test controls

WindowHandle SimWindows::AddWindow(const WindowSpec& spec) {
  const WindowHandle handle = NextHandle();
  Window& window = windows_[handle];
  // Tasks and windows draw on the same counter, so a new task never equals a window handle.
  window.task = spec.task != 0 ? spec.task : NewTask();
  window.title = spec.title;
  window.visible = spec.visible;
  window.minimized = spec.minimized;
  window.rect = spec.rect;
  stack_.insert(stack_.begin(), handle);
  return handle;
}

TaskHandle SimWindows::NewTask() { return NextHandle(); }

void SimWindows::CloseWindow(WindowHandle window) {
  Window* found = Find(window);
  if (found == nullptr) return;
  if (found->form != nullptr) {
    // The form decides what closing means; its record stays alive until DestroyWindow is called
    // for it.
    found->form->CloseWindow();
  } else {
    DestroyWindow(window);
  }
}

void SimWindows::SetTitle(WindowHandle window, std::string title) { Other(window).title = std::move(title); }

void SimWindows::SetVisible(WindowHandle window, bool visible) {
  Other(window).visible = visible;
  WindowChanged(window);
}

void SimWindows::SetRect(WindowHandle window, const Rect& rect) { Other(window).rect = rect; }

void SimWindows::SetMinimized(WindowHandle window, bool minimized) {
  // Takes form windows too, and ignores an unknown handle where SetVisible would throw.
  Window* found = Find(window);
  if (found == nullptr) return;
  if (found->form != nullptr) {
    found->form->SetWindowMinimized(minimized);
  } else {
    found->minimized = minimized;
  }
  WindowChanged(window);
}

// Changes the stacking only; the active window stays as it was, as in Lower.
void SimWindows::Raise(WindowHandle window) {
  if (Find(window) != nullptr) ToTop(window);
}

void SimWindows::Lower(WindowHandle window) {
  if (Find(window) == nullptr) return;
  Unstack(window);
  stack_.push_back(window);
}

void SimWindows::Activate(WindowHandle window) {
  if (window == 0) {
    active_ = 0;
    return;
  }
  Window* found = Find(window);
  if (found == nullptr || !Shown(*found)) return;
  // Restored first, because WindowChanged would take the activation away from a window still
  // minimized.
  Restore(*found);
  ActivateWithoutRestore(window);
}

void SimWindows::SetRefusesActivation(WindowHandle window, bool refuses) {
  if (Window* found = Find(window)) found->refusesActivation = refuses;
}

bool SimWindows::KeepsAbove(WindowHandle window) const {
  // Looks past Find on purpose of the record: a vanished window still answers with its last
  // setting.
  auto found = windows_.find(window);
  return found != windows_.end() && found->second.keepAbove;
}

void SimWindows::MoveCursor(Point screen, std::optional<WindowHandle> over) {
  cursor_ = screen;
  // Stays in force until the next MoveCursor, which clears it when no window is given.
  underCursor_ = over;
}

void SimWindows::PressKey(int virtualKey) { keys_[virtualKey] = {.down = true, .pressedSince = true}; }

// Leaves pressedSince alone, so a press and release between two reads looks the same as TapKey.
void SimWindows::ReleaseKey(int virtualKey) { keys_[virtualKey].down = false; }

void SimWindows::TapKey(int virtualKey) { keys_[virtualKey] = {.down = false, .pressedSince = true}; }

bool SimWindows::KeyDown(int virtualKey) const {
  const auto key = keys_.find(virtualKey);
  return key != keys_.end() && key->second.down;
}

// ---------------------------------------------------------------------------
// For the forms runtime

WindowHandle SimWindows::AddFormWindow(FormWindow& form) {
  const WindowHandle handle = NextHandle();
  Window& window = windows_[handle];
  window.task = ownTask_;
  // The form is not owned. It must outlive this pointer, which DestroyWindow clears.
  window.form = &form;
  stack_.insert(stack_.begin(), handle);
  return handle;
}

void SimWindows::DestroyWindow(WindowHandle window) {
  Window* found = Find(window);
  if (found == nullptr) return;
  // The record outlives the window for inspection; a form's part of it does not.
  if (found->form != nullptr) {
    // These calls reach the form's overrides, so a form must destroy its window while it is still
    // whole.
    found->title = found->form->WindowTitle();
    found->rect = found->form->WindowRect();
    found->form = nullptr;
  }
  found->alive = false;
  // Has to come before WindowChanged, or the fallback could meet the vanished window in the list.
  Unstack(window);
  WindowChanged(window);
}

void SimWindows::ActivateWithoutRestore(WindowHandle window) {
  // Only existence is checked, so a hidden or minimized window can become active here.
  if (Find(window) == nullptr) return;
  ToTop(window);
  active_ = window;
}

void SimWindows::WindowChanged(WindowHandle window) {
  if (window != active_) return;
  const Window* found = Find(window);
  if (found == nullptr || !Shown(*found) || Minimized(*found)) FallBackActivation();
}

// ---------------------------------------------------------------------------

void SimWindows::Restore(Window& window) {
  if (!Minimized(window)) return;
  if (window.form != nullptr) {
    window.form->SetWindowMinimized(false);
  } else {
    window.minimized = false;
  }
}

void SimWindows::ToTop(WindowHandle window) {
  // Removed first, so that a handle stands in the list only once.
  Unstack(window);
  stack_.insert(stack_.begin(), window);
}

void SimWindows::Unstack(WindowHandle window) { std::erase(stack_, window); }

void SimWindows::FallBackActivation() {
  active_ = 0;
  // With A minimized on top, B hidden and C shown below, C becomes active. It is not raised, its
  // refusal to activate is not asked, and with no candidate active_ stays 0.
  for (WindowHandle handle : stack_) {
    const Window& window = windows_.at(handle);
    if (Shown(window) && !Minimized(window)) {
      active_ = handle;
      return;
    }
  }
}

}  // namespace relaypad::platform::sim
