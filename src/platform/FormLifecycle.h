// The steps of a form's life that every forms backend takes alike: Load once before the form is first shown,
// Resize whenever the geometry it shows changes, and at its close Unload, after its child's, once. A closed
// form stays closed.
#pragma once

#include <functional>
#include <optional>

#include "platform/Platform.h"

namespace relaypad::platform {

// What a form's Resize reports a change of.
struct FormGeometry {
  WindowState state = WindowState::Normal;
  int width = 0;  // the client area's
  int height = 0;
  friend bool operator==(const FormGeometry&, const FormGeometry&) = default;
};

class FormLifecycle {
 public:
  // Runs a handler as the backend delivers events (HandlerErrors::Call, or a plain call).
  using HandlerCall = std::function<void(const std::function<void()>&)>;

  FormLifecycle(FormHandlers& on, HandlerCall call) : on_(on), call_(std::move(call)) {}

  // Runs Load the first time. True when the form may be shown now: not closed, Load's own Close included.
  bool Load();
  // The backend has shown the form's window; it reports the geometry next.
  void MarkShown() { shown_ = true; }
  bool IsLoaded() const { return loaded_; }
  bool IsShown() const { return shown_; }
  bool IsClosed() const { return closed_; }
  // Runs Resize while the form is shown and not closing, when `now` differs from the geometry reported last
  // (the first report after showing always differs).
  void Report(const FormGeometry& now);
  // The first call closes the form: `closeChildren` closes an MDI frame's child first, Unload runs when Load
  // did, then `hide` takes the window away when it was shown. Later calls, and calls from inside, do nothing.
  void Close(const std::function<void()>& closeChildren, const std::function<void()>& hide);
  // The form is being destroyed: no handler of it runs any more, whatever its window still reports.
  void Forget() { forgotten_ = true; }

 private:
  FormHandlers& on_;
  HandlerCall call_;
  bool loaded_ = false;
  bool shown_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool forgotten_ = false;
  std::optional<FormGeometry> reported_;
};

}  // namespace relaypad::platform
