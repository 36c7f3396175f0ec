// The arrangement of the main window's fields, in pixels, on every size change.
#include <cmath>

#include "ui/MAINWND/MainWnd.h"
#include "ui/MDIMAINW/MdiMainWnd.h"

namespace relaypad::ui {
namespace {

constexpr int kMargin = 5;
constexpr int kLabelGap = 3;
constexpr int kGroupGap = 5;

}  // namespace

void MainWnd::LayoutMainWnd() {
  const core::Options& options = state_.options;
  const MainWndParts& parts = *parts_;

  // While the frame is minimized the positions stay as they are; only the visibility is set.
  if (frame_.Form().State() != platform::WindowState::Minimized) {
    const int h = static_cast<int>(std::nearbyint(form_->FontPoints() * 3 / 2));  // halves to even
    const int w = form_->ClientWidth() - 2 * kMargin;

    // Places a label and its field below it; returns the top of the next group.
    auto group = [&](platform::Control& label, platform::Control& field, int top, bool shown) {
      label.Move(kMargin, top, w, h);
      const int fieldTop = top + h + kLabelGap;
      field.Move(kMargin, fieldTop, w, field.Bounds().Height());
      return shown ? fieldTop + field.Bounds().Height() + kGroupGap : top;
    };
    int y = group(parts.StAppList, parts.CoAppList, kMargin, true);
    y = group(parts.StHistory, parts.CoHistory, y, options.ViewHistory);
    y = group(parts.StClipHistory, parts.CoClipHistory, y, options.ViewClip);
    parts.StClip.Move(kMargin, y, w, h);
    const int txTop = y + h + kLabelGap;
    const int t = form_->ClientHeight() - y - h - 10;
    parts.TxClip.Move(kMargin, txTop, w, t > 0 ? t : 1);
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
