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
  const MainWndParts& parts = *parts_;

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
    int y = group(parts.StAppList, parts.CoAppList, kMargin, true);
    y = group(parts.StHistory, parts.CoHistory, y, options.ViewHistory);
    y = group(parts.StClipHistory, parts.CoClipHistory, y, options.ViewClip);
    const int txTop = placeLabel(parts.StClip, y);
    const int t = form_->ClientHeight() - txTop - kBottomGap;
    parts.TxClip.Move(kMargin, txTop, w, t > 0 ? t : 1);

    // The frame stays tall enough for two lines of the edit box with every group shown, however tall the
    // desktop's style draws the fields.
    const int labelRoom = txTop - y;
    int least = kMargin;
    for (platform::Control* field : {&parts.CoAppList, &parts.CoHistory, &parts.CoClipHistory}) {
      least += labelRoom + field->Bounds().Height() + kGroupGap;
    }
    least += labelRoom + parts.TxClip.HeightForLines(2) + kBottomGap;
    form_->SetMinimumClientSize(2 * kMargin + 1, least);
  }

  parts.StAppList.SetVisible(true);
  parts.CoAppList.SetVisible(true);
  parts.StClip.SetVisible(true);
  parts.TxClip.SetVisible(true);
  parts.StHistory.SetVisible(options.ViewHistory);
  parts.CoHistory.SetVisible(options.ViewHistory);
  parts.StClipHistory.SetVisible(options.ViewClip);
  parts.CoClipHistory.SetVisible(options.ViewClip);
}

}  // namespace relaypad::ui
