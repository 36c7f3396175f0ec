// The forms' top-level windows under the handles the window system gives them, where those are not the
// toolkit's own ids: a Wayland compositor lists every window, RelayPad's too, under a handle of its own.
#pragma once

#include <functional>
#include <string>

#include "platform/Platform.h"

class QWidget;

namespace relaypad::platform::qt {

// The window system's handle of this process's shown window with the toolkit's id and title; 0 while the window
// system does not list it.
using WindowNamer = std::function<WindowHandle(WindowHandle toolkitId, const std::string& title)>;

class WindowNaming {
 public:
  void Use(WindowNamer namer) { namer_ = std::move(namer); }

  // The handle of the shown top-level window that holds `widget`, whose toolkit id is `toolkitId` (0 for none);
  // the toolkit id itself where no namer is used.
  WindowHandle NameOf(const QWidget& widget, WindowHandle toolkitId) const;

 private:
  WindowNamer namer_;
};

}  // namespace relaypad::platform::qt
