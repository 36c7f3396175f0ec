#include "ui/POPUPMNU/PopupMenuWnd.h"

#include "ui/MAINWND/MainWnd.h"

namespace relaypad::ui {
namespace {

using platform::MenuDesign;

MenuDesign Item(const char* name, const char* caption) { return {name, caption, {}}; }

platform::FormDesign PopupMenuDesign() {
  platform::FormDesign design;
  design.name = "PopupMenuWnd";
  design.kind = platform::FormKind::Hidden;
  design.caption = "Popup Menu";
  design.menus = {
      {"PmHistory",
       "転送履歴",
       {Item("PmHistoryCopyApp", "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"), Item("PmHistoryCopyEdit", "編集ﾃｷｽﾄにｺﾋﾟｰ"),
        Item("PmHistorySep1", "-"), Item("PmHistoryClear", "履歴ｸﾘｱ")}},
      {"PmClipHistory",
       "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴",
       {Item("PmClipHistoryCopyApp", "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"), Item("PmClipHistoryCopyEdit", "編集ﾃｷｽﾄにｺﾋﾟｰ"),
        Item("PmClipHistorySep1", "-"), Item("PmClipHistoryClear", "履歴ｸﾘｱ")}},
      {"PmEdit",
       "編集ﾃｷｽﾄ",
       {Item("PmEditMoveApp", "ｳｨﾝﾄﾞｳに移動"), Item("PmEditCopyApp", "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"), Item("PmEditSep1", "-"),
        Item("PmEditMoveClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動"), Item("PmEditCopyClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"),
        Item("PmEditSep2", "-"), Item("PmEditClear", "ｸﾘｱ")}},
  };
  return design;
}

struct FieldMenu {
  const char* field;
  int position;
  int heightTenths;  // an item counts ten, a separator five
};

constexpr FieldMenu kFieldMenus[] = {
    {"TxClip", 2, 60},
    {"CoHistory", 0, 35},
    {"CoClipHistory", 1, 35},
};

}  // namespace

void PopupMenuWnd::Create(MainWnd& main) {
  form_ = forms_.CreateForm(PopupMenuDesign(), nullptr);
  auto on = [this, &main](const char* item, void (MainWnd::*command)()) {
    form_->Menu(item).Click = [&main, command] { (main.*command)(); };
  };
  on("PmHistoryCopyApp", &MainWnd::CopyHistoryToWindow);
  on("PmHistoryCopyEdit", &MainWnd::RecallFromHistory);
  on("PmHistoryClear", &MainWnd::ClearTransferHistory);
  on("PmClipHistoryCopyApp", &MainWnd::CopyClipHistoryToWindow);
  on("PmClipHistoryCopyEdit", &MainWnd::PasteFromClipHistory);
  on("PmClipHistoryClear", &MainWnd::ClearClipHistory);
  on("PmEditMoveApp", &MainWnd::MoveEditToWindow);
  on("PmEditCopyApp", &MainWnd::CopyEditToWindow);
  on("PmEditMoveClip", &MainWnd::MoveEditToClipboard);
  on("PmEditCopyClip", &MainWnd::CopyEditToClipboard);
  on("PmEditClear", &MainWnd::ClearEditText);
}

void PopupMenuWnd::ShowFieldPopup(MainWnd& main, const platform::Form& frame, platform::Point screen) {
  platform::Form& window = main.Form();
  // Only visible fields are hit, so a history field hidden by the view options never gets a menu.
  const platform::Control* hit = window.ChildAt(window.ScreenToClient(screen));
  if (hit == nullptr) return;
  const FieldMenu* menu = nullptr;
  for (const FieldMenu& candidate : kFieldMenus) {
    if (hit == &window.Get(candidate.field)) {
      menu = &candidate;
      break;
    }
  }
  if (menu == nullptr) return;
  if (!form_) Create(main);

  const int estimatedHeight = menu->heightTenths * forms_.MenuLineHeight() / 10;
  const int frameBottom = frame.OuterRect().bottom;
  const int top = screen.y + estimatedHeight > frameBottom ? frameBottom - estimatedHeight : screen.y;
  form_->TrackPopupMenu(menu->position, {screen.x, top});
}

}  // namespace relaypad::ui
