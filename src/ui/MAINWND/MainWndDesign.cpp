#include "ui/MAINWND/MainWndDesign.h"

namespace relaypad::ui {
namespace {

using platform::ControlDesign;
using platform::ControlKind;
using platform::MenuDesign;

// Hidden until the first arrangement places and shows it.
ControlDesign Field(const char* name, ControlKind kind, const char* caption = "") {
  ControlDesign control;
  control.name = name;
  control.kind = kind;
  control.caption = caption;
  control.visible = false;
  return control;
}

MenuDesign Item(const char* name, const char* caption) { return {name, caption, {}}; }

}  // namespace

platform::FormDesign MainWndDesign() {
  platform::FormDesign design;
  design.name = "MainWnd";
  design.kind = platform::FormKind::MdiChild;

  ControlDesign appList = Field("CoAppList", ControlKind::ComboBox);
  appList.sorted = true;
  appList.whiteBackground = true;
  design.controls = {
      Field("StAppList", ControlKind::Label, "転送対象ウィンドウ(&W)"),
      appList,
      Field("StHistory", ControlKind::Label, "転送履歴(&R)"),
      Field("CoHistory", ControlKind::ComboBox),
      Field("StClipHistory", ControlKind::Label, "クリップボードの履歴(&B)"),
      Field("CoClipHistory", ControlKind::ComboBox),
      Field("StClip", ControlKind::Label, "編集テキスト(&X)"),
      Field("TxClip", ControlKind::MultiLineEditBox),
  };

  design.menus = {
      {"MnEdit",
       "編集(&E)",
       {
           Item("MnEditFromHistory", "転送履歴呼び出し(&H)"),
           Item("MnEditFromClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴から貼り付け(&B)"),
           Item("MnEditSep1", "-"),
           Item("MnEditClear", "編集ﾃｷｽﾄｸﾘｱ(&C)"),
           Item("MnEditHistClear", "転送履歴ｸﾘｱ(&I)"),
           Item("MnEditClipHistClear", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴ｸﾘｱ(&O)"),
           Item("MnEditSep2", "-"),
           Item("MnEditExit", "終了(&X)"),
       }},
      {"MnTrans",
       "転送(&T)",
       {
           Item("MnTransMoveApp", "ｳｨﾝﾄﾞｳに移動(&M)"),
           Item("MnTransCopyApp", "～ｺﾋﾟｰ(&C)"),
           Item("MnTransCopyAppHist", "～転送履歴をｺﾋﾟｰ(&H)"),
           Item("MnTransCopyAppClip", "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&B)"),
           Item("MnTransSep1", "-"),
           Item("MnTransMoveClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動(&V)"),
           Item("MnTransCopyClip", "～ｺﾋﾟｰ(&P)"),
           Item("MnTransCopyClipHist", "～転送履歴をｺﾋﾟｰ(&I)"),
           Item("MnTransCopyClipClip", "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O)"),
       }},
      Item("MnStart", "開始!(&S)"),
      {"MnOption",
       "ｵﾌﾟｼｮﾝ(&O)",
       {
           Item("MnOptAct", "動作(&A)..."),
           Item("MnOptView", "表示(&V)..."),
           Item("MnOptEnv", "環境(&E)..."),
       }},
      {"MnHelp", "ﾍﾙﾌﾟ(&H)", {Item("MnHelpAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)")}},
  };
  return design;
}

}  // namespace relaypad::ui
