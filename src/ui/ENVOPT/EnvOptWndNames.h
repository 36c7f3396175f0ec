// The environment options dialog's control names, as its design, its code and its tests spell them.
#pragma once

#include "ui/DialogNames.h"

namespace relaypad::ui {

struct EnvOptWndNames : DialogNames {
  static constexpr char Window[] = "EnvOptWnd";

  static constexpr char StHistoryNo[] = "StHistoryNo";
  static constexpr char EdHistoryNo[] = "EdHistoryNo";
  static constexpr char VsHistoryNo[] = "VsHistoryNo";
  static constexpr char StClipHistoryNo[] = "StClipHistoryNo";
  static constexpr char EdClipHistoryNo[] = "EdClipHistoryNo";
  static constexpr char VsClipHistoryNo[] = "VsClipHistoryNo";
  static constexpr char StSendTextKey[] = "StSendTextKey";
  static constexpr char EdSendTextKey[] = "EdSendTextKey";
  static constexpr char LnSendTextKey[] = "LnSendTextKey";
};

}  // namespace relaypad::ui
