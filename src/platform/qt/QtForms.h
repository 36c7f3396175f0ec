// The forms runtime on Qt 6 Widgets.
//
// Run programs and tests with NO_AT_BRIDGE=1 and DBUS_SESSION_BUS_ADDRESS=disabled: (or under
// dbus-run-session): Qt would otherwise start accessibility and D-Bus helpers that outlive the program.
#pragma once

#include <functional>
#include <memory>

#include "platform/OwnPointer.h"
#include "platform/Platform.h"
#include "platform/qt/WindowNaming.h"

namespace relaypad::platform::qt {

class QtForms final : public Forms {
 public:
  // Uses the application object already running, or starts one with the program's arguments (`argc` must
  // outlive this object). Forms must be destroyed before it.
  QtForms(int& argc, char** argv);
  ~QtForms() override;

  // Whenever the descriptor is readable, runs onReadable, which must take what made it readable, and ends the
  // wait of PumpEvents.
  void AddWakeSource(int fd, std::function<void()> onReadable);
  // Ends the wait of PumpEvents early; safe from any thread.
  void Wake();
  // Closes open popup menus, message boxes and modal dialogs as Cancel or the title bar's close box does, so
  // that the thread gets back to the idle loop.
  void CloseModalWindows();

  // Where the window system lists the forms' windows under handles of its own: the forms' windows carry `appId`
  // (the desktop entry's name) and their handles come from `namer`. Before the first form is shown.
  void NameWindowsBy(const std::string& appId, WindowNamer namer);
  // From now on follows the pointer over the forms' windows, for a window system that cannot tell where it is;
  // the source reads it while these forms exist.
  OwnPointerSource WatchOwnPointer();
  // From now on a window that gets keys is taken for active at once, for a window system that tells the toolkit
  // late, or not at all, which window has the keyboard (KeyedWindowActive.h).
  void ActivateOnKeys();

  // The process-wide request (QuitRequest.h).
  bool QuitRequested() const override;

  std::unique_ptr<Form> CreateForm(const FormDesign& design, Form* parent) override;
  int PumpEvents(std::chrono::milliseconds wait) override;
  void MessageBox(std::string_view text) override;
  void Beep() override;
  bool ShiftWithKey() const override;
  int Dpi() const override;
  int MenuLineHeight() const override;
  std::vector<Rect> Screens() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace relaypad::platform::qt
