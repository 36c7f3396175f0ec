/*
 * Lets the user edit five boolean options through check boxes. One table pairs each box's name
 * with a pointer to its option member, and both directions run over it: Load copies the options
 * into the boxes, OK copies the boxes back. Nothing is written to the options before OK, so Cancel
 * only has to close the window.
 */
#include "ui/ACTOPT/ActOptWnd.h"

#include <memory>
#include <vector>

#include "ui/ACTOPT/ActOptWndNames.h"
#include "ui/Binding.h"
#include "ui/Dialogs.h"

namespace relaypad::ui {
namespace {

using Names = ActOptWndNames;

struct OptionBox {
  const char* name;
  bool core::Options::*option;
};

// A further option needs a row here as well as a box in ActOptDesign; a row without its box makes
// Binding throw DesignError.
constexpr OptionBox kBoxes[] = {
    {Names::ChOptTransWnd, &core::Options::TransWnd},     {Names::ChOptClrText, &core::Options::ClrText},
    {Names::ChOptAutoAct, &core::Options::AutoActive},    {Names::ChOptAutoDeact, &core::Options::AutoDeactive},
    {Names::ChOptSendByClip, &core::Options::SendByClip},
};

platform::FormDesign ActOptDesign() {
  platform::FormDesign design = DialogDesign(Names::Window, "動作オプション", 5592, 2232);
  design.controls = {
      CheckBox(Names::ChOptTransWnd, "転送ｳｨﾝﾄﾞｳ自動設定(&W)", 120, 120, 4392, 312),
      CheckBox(Names::ChOptClrText, "開始時にﾃｷｽﾄｸﾘｱ(&C)", 120, 540, 4392, 312),
      CheckBox(Names::ChOptAutoAct, "ﾏｳｽによるｱｸﾃｨﾌﾞｳｨﾝﾄﾞｳ切り替え(&M)", 120, 960, 4392, 312),
      CheckBox(Names::ChOptAutoDeact, "ﾏｳｽ移動による前ｳｨﾝﾄﾞｳ自動復帰(&R)", 120, 1380, 4392, 312),
      OkButton(4620, 60),
      CancelButton(4620, 540),
      CheckBox(Names::ChOptSendByClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ経由の転送(&B)", 120, 1800, 4392, 312),
  };
  return design;
}

}  // namespace

void ShowActOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(ActOptDesign(), nullptr);
  platform::Form& window = *dialog;
  const Binding bind(window, Names::Window);
  struct BoundBox {
    platform::Control& box;
    bool core::Options::*option;
  };
  // The boxes are looked up before the dialog is shown, so a wrong name fails at once and not
  // first when OK is clicked.
  std::vector<BoundBox> boxes;
  for (const OptionBox& box : kBoxes) boxes.push_back({bind.Control(box.name), box.option});

  window.on.Load = [&] {
    CentreOverFrame(window, frame);
    for (const BoundBox& bound : boxes) bound.box.SetChecked(options.*bound.option);
  };
  bind.Control(Names::BtOK).on.Click = [&] {
    for (const BoundBox& bound : boxes) options.*bound.option = bound.box.Checked();
    window.Close();
  };
  bind.Control(Names::BtCancel).on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
