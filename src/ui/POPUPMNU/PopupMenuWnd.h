// The hidden window that owns the three popup menus of the main window's fields.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace relaypad::ui {

class MainWnd;

class PopupMenuWnd {
 public:
  // Finds the three menus in the design; throws DesignError when it lacks one.
  explicit PopupMenuWnd(platform::Forms& forms);

  // Opens the menu of the field under the screen point at the point, kept above the frame's bottom edge;
  // nothing over any other place.
  void ShowFieldPopup(MainWnd& main, const platform::Form& frame, platform::Point screen);

 private:
  // A menu's place on the owner's menu bar, and its expected height in tenths of a menu line.
  struct FieldMenu {
    int position;
    int heightTenths;
  };
  FieldMenu FindMenu(const char* name) const;
  // Creates the owner, hidden; throws DesignError when the design lacks an item the code names.
  void Create(MainWnd& main);

  platform::Forms& forms_;
  platform::FormDesign design_;
  FieldMenu editMenu_;
  FieldMenu historyMenu_;
  FieldMenu clipHistoryMenu_;
  std::unique_ptr<platform::Form> form_;
};

}  // namespace relaypad::ui
