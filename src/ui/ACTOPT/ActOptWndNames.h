// The action options dialog's control names, as its design, its code and its tests spell them.
#pragma once

#include "ui/DialogNames.h"

namespace relaypad::ui {

struct ActOptWndNames : DialogNames {
  static constexpr char Window[] = "ActOptWnd";

  static constexpr char ChOptTransWnd[] = "ChOptTransWnd";
  static constexpr char ChOptClrText[] = "ChOptClrText";
  static constexpr char ChOptAutoAct[] = "ChOptAutoAct";
  static constexpr char ChOptAutoDeact[] = "ChOptAutoDeact";
  static constexpr char ChOptSendByClip[] = "ChOptSendByClip";
};

}  // namespace relaypad::ui
