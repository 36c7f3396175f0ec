// The view options dialog's control names, as its design, its code and its tests spell them.
#pragma once

#include "ui/DialogNames.h"

namespace relaypad::ui {

struct ViewOptWndNames : DialogNames {
  static constexpr char Window[] = "ViewOptWnd";

  static constexpr char ChOptTop[] = "ChOptTop";
  static constexpr char ChOptViewToolBar[] = "ChOptViewToolBar";
  static constexpr char ChOptViewHistory[] = "ChOptViewHistory";
  static constexpr char ChOptViewClip[] = "ChOptViewClip";
  static constexpr char LnTop[] = "LnTop";
};

}  // namespace relaypad::ui
