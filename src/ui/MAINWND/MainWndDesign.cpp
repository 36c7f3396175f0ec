/*
 * Builds the plain records from which the platform creates the main window: four labels, each
 * followed by its field, and a menu bar with nested items. Two small helpers fill in the common
 * parts, and no live window is touched here. Fields carry no position or size, since LayoutMainWnd
 * places them later. Names come from MainWndNames, so that a lookup by name finds what is
 * described here.
 */
#include "ui/MAINWND/MainWndDesign.h"

#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using platform::ControlDesign;
using platform::ControlKind;
using platform::MenuDesign;

// Hidden until the first arrangement places and shows it.
ControlDesign HiddenControl(const char* name, ControlKind kind, const char* caption = "") {
  ControlDesign control;
  control.name = name;
  control.kind = kind;
  control.caption = caption;
  control.visible = false;
  return control;
}

// The empty braces leave the item without children. A menu that opens a list is written out in
// full below, with its items as the third member.
MenuDesign Item(const char* name, const char* caption) { return {name, caption, {}}; }

}  // namespace

platform::FormDesign MainWndDesign() {
  platform::FormDesign design;
  design.name = MainWndNames::Window;
  design.kind = platform::FormKind::MdiChild;

  // Built apart from the others because it needs two settings that HiddenControl does not take;
  // the finished record is then copied in after its label.
  ControlDesign appList = HiddenControl(MainWndNames::CoAppList, ControlKind::ComboBox);
  appList.sorted = true;
  appList.whiteBackground = true;
  // Keep each label directly before its field. The order is the tab order, and a label's access
  // key by custom moves the focus to the control after it, so Alt+W should reach the target list.
  design.controls = {
      HiddenControl(MainWndNames::StAppList, ControlKind::Label, "転送対象ウィンドウ(&W)"),
      appList,
      HiddenControl(MainWndNames::StHistory, ControlKind::Label, "転送履歴(&R)"),
      HiddenControl(MainWndNames::CoHistory, ControlKind::ComboBox),
      HiddenControl(MainWndNames::StClipHistory, ControlKind::Label, "クリップボードの履歴(&B)"),
      HiddenControl(MainWndNames::CoClipHistory, ControlKind::ComboBox),
      HiddenControl(MainWndNames::StClip, ControlKind::Label, "編集テキスト(&X)"),
      HiddenControl(MainWndNames::TxClip, ControlKind::MultiLineEditBox),
  };

  // The letter after & is the access key and must be unique within its menu. The labels' W, R, B
  // and X also stay clear of the bar's E, T, S, O and H, as both sets are reached with Alt. A
  // caption of "-" stands for a separator.
  design.menus = {
      {MainWndNames::MnEdit,
       "編集(&E)",
       {
           Item(MainWndNames::MnEditFromHistory, "転送履歴呼び出し(&H)"),
           Item(MainWndNames::MnEditFromClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴から貼り付け(&B)"),
           Item(MainWndNames::MnEditSep1, "-"),
           Item(MainWndNames::MnEditClear, "編集ﾃｷｽﾄｸﾘｱ(&C)"),
           Item(MainWndNames::MnEditHistClear, "転送履歴ｸﾘｱ(&I)"),
           Item(MainWndNames::MnEditClipHistClear, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴ｸﾘｱ(&O)"),
           Item(MainWndNames::MnEditSep2, "-"),
           Item(MainWndNames::MnEditExit, "終了(&X)"),
       }},
      {MainWndNames::MnTrans,
       "転送(&T)",
       {
           Item(MainWndNames::MnTransMoveApp, "ｳｨﾝﾄﾞｳに移動(&M)"),
           Item(MainWndNames::MnTransCopyApp, "～ｺﾋﾟｰ(&C)"),
           Item(MainWndNames::MnTransCopyAppHist, "～転送履歴をｺﾋﾟｰ(&H)"),
           Item(MainWndNames::MnTransCopyAppClip, "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&B)"),
           Item(MainWndNames::MnTransSep1, "-"),
           Item(MainWndNames::MnTransMoveClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動(&V)"),
           Item(MainWndNames::MnTransCopyClip, "～ｺﾋﾟｰ(&P)"),
           Item(MainWndNames::MnTransCopyClipHist, "～転送履歴をｺﾋﾟｰ(&I)"),
           Item(MainWndNames::MnTransCopyClipClip, "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O)"),
       }},
      Item(MainWndNames::MnStart, "開始!(&S)"),
      {MainWndNames::MnOption,
       "ｵﾌﾟｼｮﾝ(&O)",
       {
           Item(MainWndNames::MnOptAct, "動作(&A)..."),
           Item(MainWndNames::MnOptView, "表示(&V)..."),
           Item(MainWndNames::MnOptEnv, "環境(&E)..."),
       }},
      {MainWndNames::MnHelp, "ﾍﾙﾌﾟ(&H)", {Item(MainWndNames::MnHelpAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)")}},
  };
  return design;
}

}  // namespace relaypad::ui
