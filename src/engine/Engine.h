// What the transfer engine works on: the platform, the shared state and the main window's fields.
#pragma once

#include "core/AppState.h"
#include "platform/Platform.h"

namespace relaypad::engine {

// The main window's fields the engine reads and writes; the histories live in the two history fields.
struct MainFields {
  platform::Control& CoAppList;
  platform::Control& CoHistory;
  platform::Control& CoClipHistory;
  platform::Control& TxClip;
};

// What the engine asks of the main window.
class MainWindowActions {
 public:
  virtual ~MainWindowActions() = default;
  virtual void StopRunning() = 0;
  // Opens the popup menu of the field under the screen point, if any.
  virtual void ShowFieldPopup(platform::Point screen) = 0;
  // RelayPad's frame window; 0 before it is shown.
  virtual platform::WindowHandle FrameHandle() const = 0;
};

struct Engine {
  platform::Platform& platform;
  core::AppState& state;
  MainFields fields;
  MainWindowActions& window;
};

}  // namespace relaypad::engine
