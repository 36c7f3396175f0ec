// The popup owner's menu names, as its design, its code and its tests spell them.
#pragma once

namespace relaypad::ui {

// Holds the spellings that the popup design and the click bindings share, so both refer to the
// same menus and items. The three menu names also serve FindMenu, which throws DesignError if the
// design has no menu of that name.
struct PopupMenuWndNames {
  static constexpr char Window[] = "PopupMenuWnd";

  static constexpr char PmHistory[] = "PmHistory";
  static constexpr char PmHistoryCopyApp[] = "PmHistoryCopyApp";
  static constexpr char PmHistoryCopyEdit[] = "PmHistoryCopyEdit";
  // Named because each item record takes a name; Create binds no command to a separator.
  static constexpr char PmHistorySep1[] = "PmHistorySep1";
  static constexpr char PmHistoryClear[] = "PmHistoryClear";
  static constexpr char PmClipHistory[] = "PmClipHistory";
  static constexpr char PmClipHistoryCopyApp[] = "PmClipHistoryCopyApp";
  static constexpr char PmClipHistoryCopyEdit[] = "PmClipHistoryCopyEdit";
  static constexpr char PmClipHistorySep1[] = "PmClipHistorySep1";
  static constexpr char PmClipHistoryClear[] = "PmClipHistoryClear";
  // Unlike the two history menus, this one has two separators, which FindMenu counts in its
  // height.
  static constexpr char PmEdit[] = "PmEdit";
  static constexpr char PmEditMoveApp[] = "PmEditMoveApp";
  static constexpr char PmEditCopyApp[] = "PmEditCopyApp";
  static constexpr char PmEditSep1[] = "PmEditSep1";
  static constexpr char PmEditMoveClip[] = "PmEditMoveClip";
  static constexpr char PmEditCopyClip[] = "PmEditCopyClip";
  static constexpr char PmEditSep2[] = "PmEditSep2";
  static constexpr char PmEditClear[] = "PmEditClear";
};

}  // namespace relaypad::ui
