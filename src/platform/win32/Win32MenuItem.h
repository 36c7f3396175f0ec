// One item of a form's menus: a command, a submenu's heading or a separator.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class FormsRuntime;

class Win32MenuItem final : public MenuItem {
 public:
  // Appends the item to `menu`; a submenu heading opens `submenu`. Throws PlatformError when it cannot.
  Win32MenuItem(FormsRuntime& runtime, HMENU menu, std::string caption, HMENU submenu);
  ~Win32MenuItem() override;

  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;

  // The command id the item's choice reports (WM_COMMAND).
  WORD Id() const { return id_; }
  // Where a menu bar holding the item is shown, so that it is drawn again after a change.
  void ShownIn(HWND window) { window_ = window; }

 private:
  FormsRuntime& runtime_;
  HMENU menu_;
  WORD id_;
  std::string caption_;
  HWND window_ = nullptr;
};

}  // namespace relaypad::platform::win32
