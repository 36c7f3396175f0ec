#include "ui/VIEWOPT/ViewOptWnd.h"

#include <memory>

#include "ui/Dialogs.h"
#include "ui/MAINWND/MainWnd.h"
#include "ui/MDIMAINW/MdiMainWnd.h"

namespace relaypad::ui {
namespace {

platform::FormDesign ViewOptDesign() {
  platform::FormDesign design = DialogDesign("ViewOptWnd", "表示オプション", 4476, 1932);
  design.controls = {
      CheckBox("ChOptTop", "常に前面に表示(&T)", 120, 120, 3252, 312),
      CheckBox("ChOptViewToolBar", "ﾂｰﾙﾊﾞｰを表示(&B)", 120, 660, 3252, 312),
      CheckBox("ChOptViewHistory", "転送履歴を表示(&H)", 120, 1080, 3252, 312),
      CheckBox("ChOptViewClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴を表示(&C)", 120, 1500, 3252, 312),
      OkButton(3540, 60),
      CancelButton(3540, 540),
      Separator("LnTop", 120, 540, 3360),
  };
  return design;
}

}  // namespace

void ShowViewOptWnd(platform::Forms& forms, core::Options& options, MdiMainWnd& frame, MainWnd& main) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(ViewOptDesign(), nullptr);
  platform::Form& window = *dialog;
  window.on.Load = [&] {
    CentreOverFrame(window, frame.Form());
    window.Get("ChOptTop").SetChecked(options.Top);
    window.Get("ChOptViewToolBar").SetChecked(options.ViewToolBar);
    window.Get("ChOptViewHistory").SetChecked(options.ViewHistory);
    window.Get("ChOptViewClip").SetChecked(options.ViewClip);
  };
  window.Get("BtOK").on.Click = [&] {
    options.Top = window.Get("ChOptTop").Checked();
    bool relayout = false;
    auto take = [&](const char* box, bool& option) {
      const bool checked = window.Get(box).Checked();
      if (checked == option) return false;
      option = checked;
      return true;
    };
    if (take("ChOptViewHistory", options.ViewHistory)) relayout = true;
    if (take("ChOptViewClip", options.ViewClip)) relayout = true;
    // Showing or hiding the toolbar resizes the main window, which arranges it with the new settings.
    if (take("ChOptViewToolBar", options.ViewToolBar)) {
      frame.SetToolbarVisible(options.ViewToolBar);
      relayout = false;
    }
    if (relayout) main.LayoutMainWnd();
    window.Close();
  };
  window.Get("BtCancel").on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
