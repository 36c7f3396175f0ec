// The names of the buttons every option dialog has.
#pragma once

namespace relaypad::ui {

struct DialogNames {
  static constexpr char BtOK[] = "BtOK";
  static constexpr char BtCancel[] = "BtCancel";
};

}  // namespace relaypad::ui
