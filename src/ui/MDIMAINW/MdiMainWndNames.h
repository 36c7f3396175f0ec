// The frame's control names, as its design, its code and its tests spell them.
#pragma once

namespace relaypad::ui {

struct MdiMainWndNames {
  static constexpr char Window[] = "MDIMainWnd";

  static constexpr char PiToolBar[] = "PiToolBar";
  // A control array, Index 0 to 11, inside PiToolBar.
  static constexpr char BtToolBar[] = "BtToolBar";
};

}  // namespace relaypad::ui
