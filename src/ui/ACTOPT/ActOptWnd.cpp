#include "ui/ACTOPT/ActOptWnd.h"

#include <memory>

#include "ui/Dialogs.h"

namespace relaypad::ui {
namespace {

struct OptionBox {
  const char* name;
  bool core::Options::*option;
};

constexpr OptionBox kBoxes[] = {
    {"ChOptTransWnd", &core::Options::TransWnd},     {"ChOptClrText", &core::Options::ClrText},
    {"ChOptAutoAct", &core::Options::AutoActive},    {"ChOptAutoDeact", &core::Options::AutoDeactive},
    {"ChOptSendByClip", &core::Options::SendByClip},
};

platform::FormDesign ActOptDesign() {
  platform::FormDesign design = DialogDesign("ActOptWnd", "動作オプション", 5592, 2232);
  design.controls = {
      CheckBox("ChOptTransWnd", "転送ｳｨﾝﾄﾞｳ自動設定(&W)", 120, 120, 4392, 312),
      CheckBox("ChOptClrText", "開始時にﾃｷｽﾄｸﾘｱ(&C)", 120, 540, 4392, 312),
      CheckBox("ChOptAutoAct", "ﾏｳｽによるｱｸﾃｨﾌﾞｳｨﾝﾄﾞｳ切り替え(&M)", 120, 960, 4392, 312),
      CheckBox("ChOptAutoDeact", "ﾏｳｽ移動による前ｳｨﾝﾄﾞｳ自動復帰(&R)", 120, 1380, 4392, 312),
      OkButton(4620, 60),
      CancelButton(4620, 540),
      CheckBox("ChOptSendByClip", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ経由の転送(&B)", 120, 1800, 4392, 312),
  };
  return design;
}

}  // namespace

void ShowActOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(ActOptDesign(), nullptr);
  platform::Form& window = *dialog;
  window.on.Load = [&] {
    CentreOverFrame(window, frame);
    for (const OptionBox& box : kBoxes) window.Get(box.name).SetChecked(options.*box.option);
  };
  window.Get("BtOK").on.Click = [&] {
    for (const OptionBox& box : kBoxes) options.*box.option = window.Get(box.name).Checked();
    window.Close();
  };
  window.Get("BtCancel").on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
