// The forms runtime on the Win32 API itself: an MDI frame with one maximized child, the system's controls,
// menus, modal dialogs, the message box and the beep.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace relaypad::platform::win32 {

class Win32Forms final : public Forms {
 public:
  // Throws PlatformError when the window classes cannot be registered.
  Win32Forms();
  ~Win32Forms() override;

  // The process-wide request (QuitRequest.h).
  bool QuitRequested() const override;
  std::unique_ptr<Form> CreateForm(const FormDesign& design, Form* parent) override;
  // Waits with MsgWaitForMultipleObjectsEx: any message for the thread ends the wait, a clipboard change and
  // another program's activation included.
  int PumpEvents(std::chrono::milliseconds wait) override;
  void MessageBox(std::string_view text) override;
  void Beep() override;
  int Dpi() const override;
  int MenuLineHeight() const override;
  bool ShiftWithKey() const override;
  std::vector<Rect> Screens() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace relaypad::platform::win32
