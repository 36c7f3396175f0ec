// The About box's control names, as its design, its code and its tests spell them.
#pragma once

namespace relaypad::ui {

struct AboutWndNames {
  static constexpr char Window[] = "AboutWnd";

  static constexpr char Image1[] = "Image1";
  static constexpr char StAppName[] = "StAppName";
  static constexpr char StVersion[] = "StVersion";
  static constexpr char Shape1[] = "Shape1";
  static constexpr char StCopyright[] = "StCopyright";
  static constexpr char StNiftyID[] = "StNiftyID";
  // Not the option dialogs' default button: Enter presses it only while it has the focus.
  static constexpr char BtOK[] = "BtOK";
};

}  // namespace relaypad::ui
