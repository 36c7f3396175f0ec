// What the forms of one QtForms share: the open-form count, handler errors, window frame sizes, the windows'
// handles in the window system.
#pragma once

#include <QMargins>
#include <functional>

#include "platform/HandlerErrors.h"
#include "platform/qt/WindowNaming.h"

namespace relaypad::platform::qt {

class Runtime {
 public:
  Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs an event handler; no exception may cross Qt's event delivery (HandlerErrors.h).
  void Call(const std::function<void()>& handler) { errors_.Call(handler); }
  // Runs a platform call that may deliver events, then throws the first exception of a handler inside it.
  void Run(const std::function<void()>& body) { errors_.Run(body); }

  // Runs a KeyPress handler for a key typed with or without Shift, as its event says.
  void CallKeyPress(const std::function<void()>& handler, bool shift);
  bool ShiftWithKey() const { return shiftWithKey_; }

  void FormOpened() { ++openForms_; }
  void FormClosed() { --openForms_; }
  int OpenForms() const { return openForms_; }

  // Logical pixels an inch of the primary screen.
  int Dpi() const;

  // The window manager's frame around the last resizable top-level window shown; the guess for every window
  // before the window manager has framed it.
  QMargins FrameMargins() const { return frameMargins_; }
  void NoteFrameMargins(const QMargins& margins) { frameMargins_ = margins; }

  WindowNaming& Naming() { return naming_; }
  const WindowNaming& Naming() const { return naming_; }

 private:
  HandlerErrors errors_;
  WindowNaming naming_;
  int openForms_ = 0;
  bool shiftWithKey_ = false;
  QMargins frameMargins_;
};

}  // namespace relaypad::platform::qt
