/*
 * Edits two history sizes, each with a text field and a spin bar, and a short text of request
 * characters. Load fills the controls from the options. OK reads both counts back from the text
 * fields, not from the bars, and stores nothing until both are valid; it then updates the options
 * and shortens the two history lists, which belong to the caller's window. Cancel closes without
 * touching either.
 */
#include "ui/ENVOPT/EnvOptWnd.h"

#include <memory>
#include <optional>
#include <string>

#include "core/NumberReading.h"
#include "engine/Histories.h"
#include "engine/Messages.h"
#include "ui/Binding.h"
#include "ui/Dialogs.h"
#include "ui/ENVOPT/EnvOptWndNames.h"

namespace relaypad::ui {
namespace {

using Names = EnvOptWndNames;

constexpr int kMinHistory = 1;
constexpr int kMaxHistory = 32;
// Used both as the edit box's limit and in the label that tells the user about it, so the two stay
// in step.
constexpr int kSendTextKeyBytes = 20;

platform::FormDesign EnvOptDesign() {
  platform::FormDesign design = DialogDesign(Names::Window, "環境オプション", 5028, 2712);
  auto edit = [](const char* name, int left, int top, int width, int height) {
    return platform::ControlAt(name, platform::ControlKind::EditBox, "", left, top, width, height);
  };
  auto spin = [](const char* name, int left, int top, int width, int height) {
    platform::ControlDesign bar =
        platform::ControlAt(name, platform::ControlKind::SpinScrollBar, "", left, top, width, height);
    bar.tabStop = false;
    return bar;
  };
  platform::ControlDesign sendTextKey = edit(Names::EdSendTextKey, 120, 2280, 3732, 324);
  sendTextKey.maxBytes = kSendTextKeyBytes;
  design.controls = {
      Label(Names::StHistoryNo, "転送履歴数(&H)", 120, 120, 3792, 312),
      edit(Names::EdHistoryNo, 120, 420, 3492, 324),
      spin(Names::VsHistoryNo, 3600, 420, 312, 324),
      Label(Names::StClipHistoryNo, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴数(&B)", 120, 900, 3792, 312),
      edit(Names::EdClipHistoryNo, 120, 1200, 3492, 324),
      spin(Names::VsClipHistoryNo, 3600, 1200, 312, 324),
      Label(Names::StSendTextKey, "転送要求文字(&T)", 120, 1980, 3732, 312),
      sendTextKey,
      OkButton(4080, 60),
      CancelButton(4080, 540),
      Separator(Names::LnSendTextKey, 120, 1740, 3960),
  };
  return design;
}

std::string Digits(int value) { return std::to_string(value); }

// The count a field holds, when it lies in the accepted range.
std::optional<int> HistoryCount(const platform::Control& field) {
  const std::optional<std::int16_t> count = core::RoundToInt16(core::ReadLeadingNumber(field.Text()));
  // Both ends are accepted: 1 and 32 pass, 0 and 33 give nullopt, as does a number that
  // RoundToInt16 cannot return.
  if (!count || *count < kMinHistory || *count > kMaxHistory) return std::nullopt;
  return *count;
}

// One history count: its label, its edit box and its spin bar.
struct CountControls {
  platform::Control& label;
  platform::Control& field;
  platform::Control& bar;
};

}  // namespace

void ShowEnvOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame,
                   platform::Control& transferHistory, platform::Control& clipHistory) {
  std::unique_ptr<platform::Form> dialog = forms.CreateForm(EnvOptDesign(), nullptr);
  platform::Form& window = *dialog;
  // All controls are bound before the dialog is shown, so a name the design lacks throws here and
  // not inside a handler.
  const Binding bind(window, Names::Window);
  const CountControls historyNo{bind.Control(Names::StHistoryNo), bind.Control(Names::EdHistoryNo),
                                bind.Control(Names::VsHistoryNo)};
  const CountControls clipHistoryNo{bind.Control(Names::StClipHistoryNo), bind.Control(Names::EdClipHistoryNo),
                                    bind.Control(Names::VsClipHistoryNo)};
  platform::Control& sendTextKeyLabel = bind.Control(Names::StSendTextKey);
  platform::Control& sendTextKey = bind.Control(Names::EdSendTextKey);
  // Gives " (1～32)". The lower bound is written out in the text, so a change of kMinHistory has to
  // be made here too.
  const std::string range = " (1～" + Digits(kMaxHistory) + ")";

  auto openCount = [&range](const CountControls& count, int value) {
    platform::Control& field = count.field;
    platform::Control& bar = count.bar;
    count.label.SetText(count.label.Text() + range);
    const platform::Rect bounds = bar.Bounds();
    // The bar takes over the height the field really has, which need not be the one given in the
    // design.
    bar.Move(bounds.left, bounds.top, bounds.Width(), field.Bounds().Height());
    bar.SetRange(kMinHistory, kMaxHistory);
    bar.SetValue(value);
    // The field is filled directly, because the bar's Change handler is connected only after this.
    field.SetText(Digits(value));
    // Typing does not move the bar: its next arrow click continues from its own value.
    bar.on.Change = [&field, &bar] { field.SetText(Digits(bar.Value())); };
  };

  window.on.Load = [&] {
    CentreOverFrame(window, frame);
    openCount(historyNo, options.HistoryNo);
    openCount(clipHistoryNo, options.ClipHistoryNo);
    sendTextKeyLabel.SetText(sendTextKeyLabel.Text() + " (最大" + Digits(kSendTextKeyBytes) + "ﾊﾞｲﾄ)");
    sendTextKey.SetText(options.SendTextKey);
  };

  // A refused count is reported, its field gets the focus and the dialog stays open for another
  // try.
  bind.Control(Names::BtOK).on.Click = [&] {
    const std::optional<int> historyCount = HistoryCount(historyNo.field);
    if (!historyCount) {
      engine::ReportFailure(forms, engine::kInvalidHistoryNo);
      historyNo.field.SetFocus();
      return;
    }
    const std::optional<int> clipHistoryCount = HistoryCount(clipHistoryNo.field);
    if (!clipHistoryCount) {
      engine::ReportFailure(forms, engine::kInvalidClipHistoryNo);
      clipHistoryNo.field.SetFocus();
      return;
    }
    // Reached only when both counts are valid: with 10 in the first field and 40 in the second,
    // the 10 is not stored either. The cast loses nothing, as the value lies between 1 and 32.
    options.HistoryNo = static_cast<std::int16_t>(*historyCount);
    engine::TrimHistory(transferHistory, options.HistoryNo);
    options.ClipHistoryNo = static_cast<std::int16_t>(*clipHistoryCount);
    engine::TrimHistory(clipHistory, options.ClipHistoryNo);
    const std::string key = sendTextKey.Text();
    // Drops leading spaces only: "  ab" becomes "ab", and spaces further on stay. For an empty or
    // all-blank text the search returns npos; the min turns that into the size, so substr gives ""
    // where npos would make it throw.
    options.SendTextKey = key.substr(std::min(key.find_first_not_of(' '), key.size()));
    window.Close();
  };
  bind.Control(Names::BtCancel).on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
