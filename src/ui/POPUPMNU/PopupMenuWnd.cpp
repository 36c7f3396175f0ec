/*
 * Opens a popup menu for the edit box or either history field. The constructor builds the design
 * and works out each menu's position and expected height; the form that owns the menus is created
 * at the first popup that needs it and then kept. ShowFieldPopup goes from the screen point to the
 * field, from the field to its menu, and opens it, and a chosen item then calls a MainWnd command.
 */
#include "ui/POPUPMNU/PopupMenuWnd.h"

#include <string>
#include <utility>

#include "ui/Binding.h"
#include "ui/MAINWND/MainWnd.h"
#include "ui/POPUPMNU/PopupMenuWndNames.h"

namespace relaypad::ui {
namespace {

using platform::MenuDesign;
using Names = PopupMenuWndNames;

// Used for the captions and also by FindMenu, which recognizes a separator by this text when it
// adds up the height.
constexpr char kSeparator[] = "-";

MenuDesign Item(const char* name, const char* caption) { return {name, caption, {}}; }

platform::FormDesign PopupMenuDesign() {
  platform::FormDesign design;
  design.name = Names::Window;
  design.kind = platform::FormKind::Hidden;
  design.caption = "Popup Menu";
  // The order here decides the positions passed to TrackPopupMenu. It can be changed freely, since
  // FindMenu looks them up by name.
  design.menus = {
      {Names::PmHistory,
       "転送履歴",
       {Item(Names::PmHistoryCopyApp, "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"), Item(Names::PmHistoryCopyEdit, "編集ﾃｷｽﾄにｺﾋﾟｰ"),
        Item(Names::PmHistorySep1, kSeparator), Item(Names::PmHistoryClear, "履歴ｸﾘｱ")}},
      {Names::PmClipHistory,
       "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴",
       {Item(Names::PmClipHistoryCopyApp, "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"), Item(Names::PmClipHistoryCopyEdit, "編集ﾃｷｽﾄにｺﾋﾟｰ"),
        Item(Names::PmClipHistorySep1, kSeparator), Item(Names::PmClipHistoryClear, "履歴ｸﾘｱ")}},
      {Names::PmEdit,
       "編集ﾃｷｽﾄ",
       {Item(Names::PmEditMoveApp, "ｳｨﾝﾄﾞｳに移動"), Item(Names::PmEditCopyApp, "ｳｨﾝﾄﾞｳにｺﾋﾟｰ"),
        Item(Names::PmEditSep1, kSeparator), Item(Names::PmEditMoveClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動"),
        Item(Names::PmEditCopyClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"), Item(Names::PmEditSep2, kSeparator),
        Item(Names::PmEditClear, "ｸﾘｱ")}},
  };
  return design;
}

}  // namespace

// Members are initialized in the order the class declares them, so design_ must stay declared
// above the three menus that FindMenu reads from it.
PopupMenuWnd::PopupMenuWnd(platform::Forms& forms)
    : forms_(forms),
      design_(PopupMenuDesign()),
      editMenu_(FindMenu(Names::PmEdit)),
      historyMenu_(FindMenu(Names::PmHistory)),
      clipHistoryMenu_(FindMenu(Names::PmClipHistory)) {}

// Returns the zero-based position and the height. PmEdit gives 2 and 60, from five items and two
// separators; PmHistory gives 0 and 35, from three items and one separator.
PopupMenuWnd::FieldMenu PopupMenuWnd::FindMenu(const char* name) const {
  for (std::size_t position = 0; position < design_.menus.size(); ++position) {
    const MenuDesign& menu = design_.menus[position];
    if (menu.name != name) continue;
    // An item counts ten tenths of a line, a separator five.
    int tenths = 0;
    for (const MenuDesign& item : menu.items) tenths += item.caption == kSeparator ? 5 : 10;
    return {static_cast<int>(position), tenths};
  }
  throw DesignError(std::string(Names::Window) + "'s design has no menu " + name);
}

void PopupMenuWnd::Create(MainWnd& main) {
  // Held locally until every item is bound. If a lookup throws, form_ stays empty and the next
  // popup tries again.
  std::unique_ptr<platform::Form> form = forms_.CreateForm(design_, nullptr);
  const Binding bind(*form, Names::Window);
  // The helper is used only within this call, so it may refer to bind. The click handler it stores
  // runs later and therefore holds its own copy of command and a reference to main, which must
  // outlive the form.
  auto on = [&bind, &main](const char* item, void (MainWnd::*command)()) {
    bind.Menu(item).Click = [&main, command] { (main.*command)(); };
  };
  on(Names::PmHistoryCopyApp, &MainWnd::CopyHistoryToWindow);
  on(Names::PmHistoryCopyEdit, &MainWnd::RecallFromHistory);
  on(Names::PmHistoryClear, &MainWnd::ClearTransferHistory);
  on(Names::PmClipHistoryCopyApp, &MainWnd::CopyClipHistoryToWindow);
  on(Names::PmClipHistoryCopyEdit, &MainWnd::PasteFromClipHistory);
  on(Names::PmClipHistoryClear, &MainWnd::ClearClipHistory);
  on(Names::PmEditMoveApp, &MainWnd::MoveEditToWindow);
  on(Names::PmEditCopyApp, &MainWnd::CopyEditToWindow);
  on(Names::PmEditMoveClip, &MainWnd::MoveEditToClipboard);
  on(Names::PmEditCopyClip, &MainWnd::CopyEditToClipboard);
  on(Names::PmEditClear, &MainWnd::ClearEditText);
  form_ = std::move(form);
}

void PopupMenuWnd::ShowFieldPopup(MainWnd& main, const platform::Form& frame, platform::Point screen) {
  platform::Form& window = main.Form();
  // Only visible fields are hit, so a history field hidden by the view options never gets a menu.
  const platform::Control* hit = window.ChildAt(window.ScreenToClient(screen));
  if (hit == nullptr) return;
  const MainWndParts& parts = main.Parts();
  const std::pair<const platform::Control*, const FieldMenu*> fieldMenus[] = {
      {&parts.TxClip, &editMenu_}, {&parts.CoHistory, &historyMenu_}, {&parts.CoClipHistory, &clipHistoryMenu_}};
  const FieldMenu* menu = nullptr;
  for (const auto& [field, fieldMenu] : fieldMenus) {
    if (hit == field) {
      menu = fieldMenu;
      break;
    }
  }
  // The labels and the target list have no popup menu.
  if (menu == nullptr) return;
  if (!form_) Create(main);

  // Multiplying before dividing keeps the half lines: 35 tenths at a line height of 20 gives 70,
  // while dividing first would give 60.
  const int estimatedHeight = menu->heightTenths * forms_.MenuLineHeight() / 10;
  const int frameBottom = frame.OuterRect().bottom;
  // Moves the menu up just enough to end at the frame's bottom: with a bottom of 600 and a height
  // of 70, a click at 560 opens at 530, and one at 500 stays there.
  const int top = screen.y + estimatedHeight > frameBottom ? frameBottom - estimatedHeight : screen.y;
  form_->TrackPopupMenu(menu->position, {screen.x, top});
}

}  // namespace relaypad::ui
