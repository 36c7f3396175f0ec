#include "engine/TargetWindow.h"

#include <string>

namespace relaypad::engine {

void RefreshTargetList(Engine& engine) {
  platform::WindowSystem& windows = engine.platform.windows;
  platform::Control& list = engine.fields.CoAppList;
  const int selected = list.ListIndex();
  // A title the user typed (nothing selected) must survive the refill.
  const std::string typed = list.Text();
  list.ClearList();
  for (platform::WindowHandle window : windows.TopLevelWindows()) {
    if (!windows.IsWindowVisible(window)) continue;
    const std::string title = windows.GetWindowText(window);
    if (!title.empty()) list.AddItem(title, -1);
  }
  // The index, not the title, is restored; past the new end nothing is selected.
  if (selected >= 0 && selected < list.ListCount()) {
    list.SetListIndex(selected);
  } else {
    list.SetText(typed);
  }
}

platform::WindowHandle FindTargetWindow(Engine& engine) {
  platform::WindowSystem& windows = engine.platform.windows;
  const std::string target = engine.fields.CoAppList.Text();
  if (target.empty()) return 0;
  for (platform::WindowHandle window : windows.TopLevelWindows()) {
    if (windows.IsWindowVisible(window) && windows.GetWindowText(window) == target) return window;
  }
  return 0;
}

void TakeLastWindowAsTarget(Engine& engine) {
  platform::WindowSystem& windows = engine.platform.windows;
  const platform::WindowHandle last = engine.state.LastActiveWindow;
  if (!engine.state.options.TransWnd || !windows.IsWindow(last)) return;
  const std::string title = windows.GetWindowText(last);
  if (!title.empty()) engine.fields.CoAppList.SetText(title);
}

void FocusEditBox(Engine& engine) {
  platform::WindowSystem& windows = engine.platform.windows;
  const platform::WindowHandle frame = engine.window.FrameHandle();
  // A focus request alone does not take the activation from another program on every desktop.
  if (frame != 0 && windows.GetActiveWindow() != frame) windows.RaiseAndActivate(frame);
  engine.fields.TxClip.SetFocus();
  TakeLastWindowAsTarget(engine);
}

}  // namespace relaypad::engine
