/*
 * Builds the dialog from a design, copies the options into its check boxes when it loads, and on
 * OK copies them back and lays the main window out again if something visible changed. Cancel
 * closes without touching the options. The handlers hold this function's locals by reference, so
 * it relies on ShowModal not returning while they can still run.
 */
#include "ui/VIEWOPT/ViewOptWnd.h"

#include <memory>

#include "ui/Binding.h"
#include "ui/Dialogs.h"
#include "ui/MAINWND/MainWnd.h"
#include "ui/MDIMAINW/MdiMainWnd.h"
#include "ui/VIEWOPT/ViewOptWndNames.h"

namespace relaypad::ui {
namespace {

using Names = ViewOptWndNames;

platform::FormDesign ViewOptDesign() {
  platform::FormDesign design = DialogDesign(Names::Window, "表示オプション", 4476, 1932);
  design.controls = {
      CheckBox(Names::ChOptTop, "常に前面に表示(&T)", 120, 120, 3252, 312),
      CheckBox(Names::ChOptViewToolBar, "ﾂｰﾙﾊﾞｰを表示(&B)", 120, 660, 3252, 312),
      CheckBox(Names::ChOptViewHistory, "転送履歴を表示(&H)", 120, 1080, 3252, 312),
      CheckBox(Names::ChOptViewClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴を表示(&C)", 120, 1500, 3252, 312),
      OkButton(3540, 60),
      CancelButton(3540, 540),
      Separator(Names::LnTop, 120, 540, 3360),
  };
  return design;
}

}  // namespace

void ShowViewOptWnd(platform::Forms& forms, core::Options& options, MdiMainWnd& frame, MainWnd& main) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(ViewOptDesign(), nullptr);
  platform::Form& window = *dialog;
  const Binding bind(window, Names::Window);
  platform::Control& top = bind.Control(Names::ChOptTop);
  platform::Control& viewToolBar = bind.Control(Names::ChOptViewToolBar);
  platform::Control& viewHistory = bind.Control(Names::ChOptViewHistory);
  platform::Control& viewClip = bind.Control(Names::ChOptViewClip);

  window.on.Load = [&] {
    CentreOverFrame(window, frame.Form());
    top.SetChecked(options.Top);
    viewToolBar.SetChecked(options.ViewToolBar);
    viewHistory.SetChecked(options.ViewHistory);
    viewClip.SetChecked(options.ViewClip);
  };
  bind.Control(Names::BtOK).on.Click = [&] {
    // Stored without a comparison, as no layout step below depends on it.
    options.Top = top.Checked();
    bool relayout = false;
    // Stores a box's state and tells whether that changed the option, so OK on an unaltered dialog
    // lays nothing out.
    auto take = [](const platform::Control& box, bool& option) {
      const bool checked = box.Checked();
      if (checked == option) return false;
      option = checked;
      return true;
    };
    // Separate statements, because joining the calls with || would skip the second store once the
    // first reported a change. The history options come before the toolbar so that the resize it
    // causes already finds them stored.
    if (take(viewHistory, options.ViewHistory)) relayout = true;
    if (take(viewClip, options.ViewClip)) relayout = true;
    // Showing or hiding the toolbar resizes the main window, which arranges it with the new settings.
    if (take(viewToolBar, options.ViewToolBar)) {
      frame.SetToolbarVisible(options.ViewToolBar);
      relayout = false;
    }
    if (relayout) main.LayoutMainWnd();
    window.Close();
  };
  bind.Control(Names::BtCancel).on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
