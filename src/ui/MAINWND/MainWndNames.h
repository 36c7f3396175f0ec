// The main window's control and menu names, as its design, its code and its tests spell them.
#pragma once

namespace relaypad::ui {

// Gives each control and menu item of the main window one spelling, shared by the design that
// describes it and the code that looks it up. A mistyped constant fails to compile, while a
// mistyped literal would surface only when the window is made, as a DesignError. Static constexpr
// members are implicitly inline, so the header can be included in several source files without
// separate definitions.
struct MainWndNames {
  static constexpr char Window[] = "MainWnd";

  // The labelled fields, in tab order.
  static constexpr char StAppList[] = "StAppList";
  static constexpr char CoAppList[] = "CoAppList";
  static constexpr char StHistory[] = "StHistory";
  static constexpr char CoHistory[] = "CoHistory";
  static constexpr char StClipHistory[] = "StClipHistory";
  static constexpr char CoClipHistory[] = "CoClipHistory";
  static constexpr char StClip[] = "StClip";
  static constexpr char TxClip[] = "TxClip";

  // The menu bar, menu by menu.
  static constexpr char MnEdit[] = "MnEdit";
  static constexpr char MnEditFromHistory[] = "MnEditFromHistory";
  static constexpr char MnEditFromClip[] = "MnEditFromClip";
  // Separators are named like other items because every menu record in the design starts with a
  // name.
  static constexpr char MnEditSep1[] = "MnEditSep1";
  static constexpr char MnEditClear[] = "MnEditClear";
  static constexpr char MnEditHistClear[] = "MnEditHistClear";
  static constexpr char MnEditClipHistClear[] = "MnEditClipHistClear";
  static constexpr char MnEditSep2[] = "MnEditSep2";
  static constexpr char MnEditExit[] = "MnEditExit";
  static constexpr char MnTrans[] = "MnTrans";
  static constexpr char MnTransMoveApp[] = "MnTransMoveApp";
  static constexpr char MnTransCopyApp[] = "MnTransCopyApp";
  static constexpr char MnTransCopyAppHist[] = "MnTransCopyAppHist";
  static constexpr char MnTransCopyAppClip[] = "MnTransCopyAppClip";
  static constexpr char MnTransSep1[] = "MnTransSep1";
  static constexpr char MnTransMoveClip[] = "MnTransMoveClip";
  static constexpr char MnTransCopyClip[] = "MnTransCopyClip";
  static constexpr char MnTransCopyClipHist[] = "MnTransCopyClipHist";
  static constexpr char MnTransCopyClipClip[] = "MnTransCopyClipClip";
  // Sits on the menu bar itself, with no list under it. MainWndParts keeps a reference to this
  // item, so it must remain in the design.
  static constexpr char MnStart[] = "MnStart";
  static constexpr char MnOption[] = "MnOption";
  static constexpr char MnOptAct[] = "MnOptAct";
  static constexpr char MnOptView[] = "MnOptView";
  static constexpr char MnOptEnv[] = "MnOptEnv";
  static constexpr char MnHelp[] = "MnHelp";
  static constexpr char MnHelpAbout[] = "MnHelpAbout";
};

}  // namespace relaypad::ui
