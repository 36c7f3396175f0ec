#include "ui/ENVOPT/EnvOptWnd.h"

#include <memory>
#include <optional>
#include <string>

#include "core/NumberReading.h"
#include "engine/Histories.h"
#include "engine/Messages.h"
#include "ui/Dialogs.h"

namespace relaypad::ui {
namespace {

constexpr int kMinHistory = 1;
constexpr int kMaxHistory = 32;
constexpr int kSendTextKeyBytes = 20;

platform::FormDesign EnvOptDesign() {
  platform::FormDesign design = DialogDesign("EnvOptWnd", "環境オプション", 5028, 2712);
  auto edit = [](const char* name, int left, int top, int width, int height) {
    return platform::ControlAt(name, platform::ControlKind::EditBox, "", left, top, width, height);
  };
  auto spin = [](const char* name, int left, int top, int width, int height) {
    platform::ControlDesign bar =
        platform::ControlAt(name, platform::ControlKind::SpinScrollBar, "", left, top, width, height);
    bar.tabStop = false;
    return bar;
  };
  platform::ControlDesign sendTextKey = edit("EdSendTextKey", 120, 2280, 3732, 324);
  sendTextKey.maxBytes = kSendTextKeyBytes;
  design.controls = {
      Label("StHistoryNo", "転送履歴数(&H)", 120, 120, 3792, 312),
      edit("EdHistoryNo", 120, 420, 3492, 324),
      spin("VsHistoryNo", 3600, 420, 312, 324),
      Label("StClipHistoryNo", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴数(&B)", 120, 900, 3792, 312),
      edit("EdClipHistoryNo", 120, 1200, 3492, 324),
      spin("VsClipHistoryNo", 3600, 1200, 312, 324),
      Label("StSendTextKey", "転送要求文字(&T)", 120, 1980, 3732, 312),
      sendTextKey,
      OkButton(4080, 60),
      CancelButton(4080, 540),
      Separator("LnSendTextKey", 120, 1740, 3960),
  };
  return design;
}

std::string Digits(int value) { return std::to_string(value); }

// The count a field holds, when it lies in the accepted range.
std::optional<int> HistoryCount(const platform::Control& field) {
  const std::optional<std::int16_t> count = core::RoundToInt16(core::ReadLeadingNumber(field.Text()));
  if (!count || *count < kMinHistory || *count > kMaxHistory) return std::nullopt;
  return *count;
}

}  // namespace

void ShowEnvOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame,
                   platform::Control& transferHistory, platform::Control& clipHistory) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(EnvOptDesign(), nullptr);
  platform::Form& window = *dialog;
  const std::string range = " (1～" + Digits(kMaxHistory) + ")";

  auto openCount = [&](const char* label, const char* edit, const char* spin, int value) {
    platform::Control& field = window.Get(edit);
    platform::Control& bar = window.Get(spin);
    window.Get(label).SetText(window.Get(label).Text() + range);
    const platform::Rect bounds = bar.Bounds();
    bar.Move(bounds.left, bounds.top, bounds.Width(), field.Bounds().Height());
    bar.SetRange(kMinHistory, kMaxHistory);
    bar.SetValue(value);
    field.SetText(Digits(value));
    // Typing does not move the bar: its next arrow click continues from its own value.
    bar.on.Change = [&field, &bar] { field.SetText(Digits(bar.Value())); };
  };

  window.on.Load = [&] {
    CentreOverFrame(window, frame);
    openCount("StHistoryNo", "EdHistoryNo", "VsHistoryNo", options.HistoryNo);
    openCount("StClipHistoryNo", "EdClipHistoryNo", "VsClipHistoryNo", options.ClipHistoryNo);
    platform::Control& sendTextKey = window.Get("EdSendTextKey");
    window.Get("StSendTextKey")
        .SetText(window.Get("StSendTextKey").Text() + " (最大" + Digits(kSendTextKeyBytes) + "ﾊﾞｲﾄ)");
    sendTextKey.SetText(options.SendTextKey);
  };

  window.Get("BtOK").on.Click = [&] {
    platform::Control& historyField = window.Get("EdHistoryNo");
    platform::Control& clipField = window.Get("EdClipHistoryNo");
    const std::optional<int> historyNo = HistoryCount(historyField);
    if (!historyNo) {
      engine::ReportFailure(forms, engine::kInvalidHistoryNo);
      historyField.SetFocus();
      return;
    }
    const std::optional<int> clipHistoryNo = HistoryCount(clipField);
    if (!clipHistoryNo) {
      engine::ReportFailure(forms, engine::kInvalidClipHistoryNo);
      clipField.SetFocus();
      return;
    }
    options.HistoryNo = static_cast<std::int16_t>(*historyNo);
    engine::TrimHistory(transferHistory, options.HistoryNo);
    options.ClipHistoryNo = static_cast<std::int16_t>(*clipHistoryNo);
    engine::TrimHistory(clipHistory, options.ClipHistoryNo);
    const std::string key = window.Get("EdSendTextKey").Text();
    options.SendTextKey = key.substr(std::min(key.find_first_not_of(' '), key.size()));
    window.Close();
  };
  window.Get("BtCancel").on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
