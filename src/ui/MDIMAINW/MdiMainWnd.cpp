/*
 * Takes the frame from creation to close. Show connects the events and shows the form, the load
 * step restores the stored position, and the first resize creates the main window inside the
 * frame. On closing, the unload step writes the position back and reports failed settings writes.
 * The placement noted while loading is what lets the later steps tell whether the frame was moved.
 */
#include "ui/MDIMAINW/MdiMainWnd.h"

#include <algorithm>
#include <cstdio>

#include "core/ExitSettings.h"
#include "platform/Twips.h"
#include "ui/Binding.h"
#include "ui/MDIMAINW/FrameDesign.h"
#include "ui/MDIMAINW/MdiMainWndNames.h"

namespace relaypad::ui {
namespace {

// The comparisons are strict, so touching edges do not count: a frame whose left is 1920 is
// outside a screen whose right is 1920.
bool Intersects(const platform::Rect& a, const platform::Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

MdiMainWnd::MdiMainWnd(platform::Platform& platform, core::AppState& state)
    : platform_(platform), state_(state), main_(platform, state, *this) {}

void MdiMainWnd::Show() {
  form_ = platform_.forms.CreateForm(FrameDesign(), nullptr);
  // The handlers must be in place before Show below, which runs the load step and the first
  // resize.
  form_->on.Load = [this] { Load(); };
  form_->on.Resize = [this] { Resize(); };
  form_->on.Unload = [this] { Unload(); };
  const Binding bind(*form_, MdiMainWndNames::Window);
  // SetToolbarVisible uses this pointer without a check, so it is bound before the frame is shown.
  toolbar_ = &bind.Control(MdiMainWndNames::PiToolBar);
  for (int index = 0; index < kToolbarButtons; ++index) {
    bind.Control(MdiMainWndNames::BtToolBar, index).on.Click = [this, index] { ToolbarClick(index); };
  }
  form_->Show();
  // Only a shown frame has a window the window system can name the task of; nothing asks for it earlier.
  state_.OwnTaskHandle = platform_.windows.GetWindowTask(form_->Handle());
}

void MdiMainWnd::Load() {
  try {
    // A text already on the clipboard at start is not a new one.
    state_.LastClipText = platform_.clipboard.Read().text;
  } catch (const platform::PlatformError&) {
    // An unreadable clipboard is treated as empty, and loading goes on.
    state_.LastClipText.clear();
  }

  // Noted first, so that it holds when no position is stored or the stored one is refused below.
  placed_ = Placement{FrameDesignGeometry(), form_->OuterRect()};
  const std::optional<core::TwipsGeometry> position = core::ReadMainPos(state_.settings);
  if (!position) return;
  const int dpi = platform_.forms.Dpi();
  const int left = platform::TwipsToPixels(position->left, dpi);
  const int top = platform::TwipsToPixels(position->top, dpi);
  const platform::Rect outer{left, top, left + platform::TwipsToPixels(position->width, dpi),
                             top + platform::TwipsToPixels(position->height, dpi)};
  // A frame outside every screen (a monitor removed since) could never be reached: keep the design's place.
  const std::vector<platform::Rect> screens = platform_.forms.Screens();
  // Any overlap with one screen is enough. If no screens are listed, the stored place is refused
  // too.
  if (std::any_of(screens.begin(), screens.end(),
                  [&](const platform::Rect& screen) { return Intersects(outer, screen); })) {
    form_->MoveOuter(outer);
    // This is the rectangle asked for. Should the window system put the frame elsewhere, the
    // comparison in StoredPosition fails and the real place is stored.
    placed_ = Placement{*position, outer};
  }
}

// Runs at each resize, but only the first creates the main window. Maximizing it again keeps it
// filling the frame.
void MdiMainWnd::Resize() {
  if (!main_.IsCreated()) main_.Create(*form_);
  main_.Form().SetState(platform::WindowState::Maximized);
}

// A failed write here sets the same flag as NoteSettingsNotSaved, so one message covers both.
void MdiMainWnd::Unload() {
  const std::optional<core::TwipsGeometry> position = PositionToStore();
  if (position && !core::WriteMainPos(state_.settings, *position)) settingsNotSaved_ = true;
  if (settingsNotSaved_) ReportSettingsNotSaved();
}

// Reports a failure at once and leaves the flag alone, so the unload still reports on its own
// write.
void MdiMainWnd::SaveSettings() {
  if (!core::WriteExitSettings(state_.settings, {state_.options, PositionToStore()})) ReportSettingsNotSaved();
}

std::optional<core::TwipsGeometry> MdiMainWnd::PositionToStore() const {
  // A minimized or maximized frame leaves the position of an earlier run in the normal state.
  if (form_->State() != platform::WindowState::Normal) return std::nullopt;
  return StoredPosition();
}

void MdiMainWnd::ReportSettingsNotSaved() const {
  std::fprintf(stderr, "relaypad: the settings could not be saved to %s\n",
               state_.settings.Path().string().c_str());
}

core::TwipsGeometry MdiMainWnd::StoredPosition() const {
  const platform::Rect outer = form_->OuterRect();
  // Converting back would change the value of a frame nobody moved: at 96 dpi a pixel is 15 twips,
  // so a top of 1524 lies at 101.6 pixels and would return as 1515 or 1530.
  if (placed_ && placed_->pixels == outer) return placed_->twips;
  const int dpi = platform_.forms.Dpi();
  return {platform::PixelsToTwips(outer.left, dpi), platform::PixelsToTwips(outer.top, dpi),
          platform::PixelsToTwips(outer.Width(), dpi), platform::PixelsToTwips(outer.Height(), dpi)};
}

void MdiMainWnd::ExitProgram() { form_->Close(); }

void MdiMainWnd::SetToolbarVisible(bool visible) { toolbar_->SetVisible(visible); }

}  // namespace relaypad::ui
