// The arrangement of the main window's fields, in pixels, on every size change.
#include <algorithm>
#include <cmath>

#include "ui/MAINWND/MainWnd.h"
#include "ui/MDIMAINW/MdiMainWnd.h"

namespace relaypad::ui {
namespace {

constexpr int kMargin = 5;
constexpr int kLabelGap = 3;
constexpr int kGroupGap = 5;
constexpr int kBottomGap = 7;  // below the edit box

}  // namespace

void MainWnd::LayoutMainWnd() {
  const core::Options& options = state_.options;
  platform::Control& stAppList = Field("StAppList");
  platform::Control& coAppList = Field("CoAppList");
  platform::Control& stHistory = Field("StHistory");
  platform::Control& coHistory = Field("CoHistory");
  platform::Control& stClipHistory = Field("StClipHistory");
  platform::Control& coClipHistory = Field("CoClipHistory");
  platform::Control& stClip = Field("StClip");
  platform::Control& txClip = Field("TxClip");

  // While the frame is minimized the positions stay as they are; only the visibility is set.
  if (frame_.Form().State() != platform::WindowState::Minimized) {
    const int h = static_cast<int>(std::nearbyint(form_->FontPoints() * 3 / 2));  // halves to even
    const int w = form_->ClientWidth() - 2 * kMargin;

    // A label's text may run into the gap below it; only a label taller than that pushes its field down.
    auto placeLabel = [&](platform::Control& label, int top) {
      label.Move(kMargin, top, w, h);
      return top + std::max(h + kLabelGap, label.Bounds().Height());
    };
    // Places a label and its field below it; returns the top of the next group.
    auto group = [&](platform::Control& label, platform::Control& field, int top, bool shown) {
      const int fieldTop = placeLabel(label, top);
      field.Move(kMargin, fieldTop, w, field.Bounds().Height());
      return shown ? fieldTop + field.Bounds().Height() + kGroupGap : top;
    };
    int y = group(stAppList, coAppList, kMargin, true);
    y = group(stHistory, coHistory, y, options.ViewHistory);
    y = group(stClipHistory, coClipHistory, y, options.ViewClip);
    const int txTop = placeLabel(stClip, y);
    const int t = form_->ClientHeight() - txTop - kBottomGap;
    txClip.Move(kMargin, txTop, w, t > 0 ? t : 1);

    // The frame stays tall enough for two lines of the edit box with every group shown, however tall the
    // desktop's style draws the fields.
    const int labelRoom = txTop - y;
    int least = kMargin;
    for (platform::Control* field : {&coAppList, &coHistory, &coClipHistory}) {
      least += labelRoom + field->Bounds().Height() + kGroupGap;
    }
    least += labelRoom + txClip.HeightForLines(2) + kBottomGap;
    form_->SetMinimumClientSize(2 * kMargin + 1, least);
  }

  stAppList.SetVisible(true);
  coAppList.SetVisible(true);
  stClip.SetVisible(true);
  txClip.SetVisible(true);
  stHistory.SetVisible(options.ViewHistory);
  coHistory.SetVisible(options.ViewHistory);
  stClipHistory.SetVisible(options.ViewClip);
  coClipHistory.SetVisible(options.ViewClip);
}

}  // namespace relaypad::ui
