/*
 * Plays a form in memory: it builds controls and menus from a design, computes the form's
 * rectangles and drives load, show, resize and close without a real window. A frame and its MDI
 * child point at each other; the child has no window of its own and borrows the frame's handle and
 * focus slot, which is why questions of activation, focus and reach go through TopLevel(). Size
 * changes reach the life cycle through ReportSize(), which passes them on from frame to child. The
 * runtime keeps the list of living forms, the modal stack and the queued user actions that this
 * code consumes.
 */
#include "platform/sim/SimForm.h"

#include <algorithm>
#include <stdexcept>

#include "platform/AccessKeys.h"
#include "platform/ContainerOrder.h"
#include "platform/FormParts.h"
#include "platform/Twips.h"
#include "platform/Utf8.h"
#include "platform/sim/SimForms.h"

namespace relaypad::platform::sim {

namespace {

// Searches depth first and returns the first match, so an item nested under an earlier sibling
// wins over a later sibling of the same name. The menu passed in is not compared itself.
SimMenuItem* FindItem(const SimMenuItem& menu, std::string_view name) {
  for (SimMenuItem* item : menu.Items()) {
    if (item->Name() == name) return item;
    if (SimMenuItem* inner = FindItem(*item, name)) return inner;
  }
  return nullptr;
}

}  // namespace

SimForm::SimForm(SimForms& runtime, const FormDesign& design, SimForm* frame)
    : runtime_(runtime),
      design_(design),
      frame_(frame),
      life_(on,
            [](const std::function<void()>& handler) {
              // An event without a handler is skipped, because calling an empty std::function
              // throws.
              if (handler) handler();
            }),
      caption_(SanitizeUtf8(design.caption)) {
  const int dpi = runtime.Dpi();
  const int left = TwipsToPixels(design.left, dpi);
  const int top = TwipsToPixels(design.top, dpi);
  // Width and height are converted on their own and then added, so the pixel size does not vary
  // with the position's rounding. At 96 dpi a pixel is 15 twips: left 150 and width 3000 give 10
  // and 200, hence right 210.
  normal_ = {.left = left,
             .top = top,
             .right = left + TwipsToPixels(design.width, dpi),
             .bottom = top + TwipsToPixels(design.height, dpi)};
  for (const ControlDesign& control : design.controls) {
    controls_.push_back(std::make_unique<SimControl>(*this, control, dpi));
  }
  // A second pass, because a container may stand later in the design than the controls inside it;
  // all controls must exist before they can be linked.
  for (const ControlPlace& place : ContainerOrder(design.controls)) {
    if (place.container) controls_[place.control]->SetContainer(controls_[*place.container].get());
  }
  AddMenus(design.menus, nullptr);
  if (frame_ != nullptr) {
    // A closed child that is not destroyed yet may still be attached. It loses its frame pointer
    // here, so its destructor cannot disturb the child that takes its place.
    if (frame_->child_ != nullptr) frame_->child_->frame_ = nullptr;
    frame_->child_ = this;
  }
  runtime_.Register(*this);
}

// Either side of a frame and child pair may be destroyed first, so each clears the other's
// pointer. The focus is dropped while frame_ is still set, since TopLevel() needs it to find the
// slot where the frame may hold one of this form's controls.
SimForm::~SimForm() {
  if (child_ != nullptr) child_->frame_ = nullptr;
  if (frame_ != nullptr) {
    ForgetFocusOfThisForm();
    if (frame_->child_ == this) frame_->child_ = nullptr;
  }
  if (handle_ != 0) runtime_.windows_.DestroyWindow(handle_);
  runtime_.Unregister(*this);
}

void SimForm::AddMenus(const std::vector<MenuDesign>& designs, SimMenuItem* parent) {
  for (const MenuDesign& design : designs) {
    // menuItems_ owns the items through unique_ptr, so the raw pointers in the name map, the
    // parent item and the menu bar stay valid while the vector grows.
    SimMenuItem& item = *menuItems_.emplace_back(std::make_unique<SimMenuItem>(design));
    // emplace keeps the first entry when two items share a name.
    menuByName_.emplace(design.name, &item);
    if (parent != nullptr) {
      parent->AddItem(item);
    } else {
      menuBar_.push_back(&item);
    }
    AddMenus(design.items, &item);
  }
}

SimControl& SimForm::Get(std::string_view name, int index) { return FindControl(controls_, name, index); }

SimMenuItem& SimForm::Menu(std::string_view name) { return FindMenuItem(menuByName_, name); }

std::string SimForm::Caption() const { return caption_; }

void SimForm::SetCaption(std::string_view caption) { caption_ = SanitizeUtf8(caption); }

std::string SimForm::DisplayedTitle() const {
  if (child_ != nullptr && child_->IsOpen() && child_->state_ == WindowState::Maximized) {
    return caption_ + " - [" + child_->caption_ + "]";
  }
  return caption_;
}

WindowHandle SimForm::Handle() const {
  if (Kind() != FormKind::MdiChild) return handle_;
  // A child answers 0 until it is loaded, after it is closed and once its frame is gone.
  return frame_ != nullptr && life_.IsLoaded() && !IsClosed() ? frame_->handle_ : 0;
}

// ---------------------------------------------------------------------------
// Life cycle

void SimForm::Show() {
  if (IsClosed()) return;
  if (IsOpen()) {
    // An MDI child has no handle_, so showing an open child again does nothing.
    if (handle_ != 0) runtime_.windows_.Activate(handle_);
    return;
  }
  const bool ownWindow = Kind() == FormKind::MdiFrame || Kind() == FormKind::Dialog;
  // The window exists before Load runs, so a Load handler can already use Handle(). The test for 0
  // keeps a repeated Show() from adding a second window.
  if (ownWindow && handle_ == 0) handle_ = runtime_.windows_.AddFormWindow(*this);
  if (!life_.Load() || Kind() == FormKind::Hidden) return;
  // From here IsOpen() is true, which WindowShown() and CanFocusControls() rely on; activating and
  // focusing therefore come after it.
  life_.MarkShown();
  if (ownWindow) runtime_.windows_.ActivateWithoutRestore(handle_);
  ReportSize();
  FocusFirstControl();
}

void SimForm::ShowModal() {
  SimWindows& windows = runtime_.windows_;
  const WindowHandle before = windows.GetActiveWindow();
  bool closedBySim = false;
  {
    // Pushed before Show(), so other forms are already out of reach while Load runs, and popped
    // before the earlier window is activated again.
    const SimForms::ModalScope modal(runtime_, this);
    Show();
    const std::function<void(SimForm&)> script = runtime_.TakeModalScript();
    if (script && IsOpen()) script(*this);
    // Read before Close(), as afterwards it could not be told whether the script had closed the
    // form.
    closedBySim = !IsClosed();
    Close();
  }
  // Added only after the form has closed, so a modal form opened by the script is recorded ahead
  // of this one.
  runtime_.modals_.push_back({.form = Name(), .closedBySim = closedBySim});
  // The script or a handler may have destroyed or hidden the earlier window in the meantime.
  if (windows.IsWindow(before) && windows.IsWindowVisible(before)) windows.ActivateWithoutRestore(before);
}

void SimForm::Close() {
  if (IsClosed()) return;
  life_.Close(
      [this] {
        if (child_ != nullptr) child_->Close();
      },
      {});
  if (!IsClosed()) return;  // a call from inside the closing
  ForgetFocusOfThisForm();
  if (handle_ != 0) {
    runtime_.windows_.DestroyWindow(handle_);
    // Zeroed so the destructor does not destroy the window a second time.
    handle_ = 0;
  }
}

// ---------------------------------------------------------------------------
// Geometry

WindowState SimForm::State() const { return state_; }

void SimForm::SetState(WindowState state) {
  if (state == state_) return;
  // Kept for SetWindowMinimized(false): a maximized form that is minimized and then restored comes
  // back maximized, not normal.
  if (state == WindowState::Minimized) stateBeforeMinimized_ = state_;
  state_ = state;
  // Before the first display the state is only stored, and Show() reports the size later. An MDI
  // child stops here too, having no handle_; its state does not affect its client area.
  if (handle_ == 0 || !IsOpen()) return;
  runtime_.windows_.WindowChanged(handle_);
  ReportSize();
}

void SimForm::SetWindowMinimized(bool minimized) {
  if (minimized) {
    SetState(WindowState::Minimized);
  } else if (state_ == WindowState::Minimized) {
    SetState(stateBeforeMinimized_);
  }
}

Rect SimForm::OuterRect() const {
  if (Kind() == FormKind::MdiChild) return ClientRect();
  // Without any screen a maximized form falls back to its normal rectangle. A minimized one keeps
  // that rectangle as well; only its client area becomes empty.
  if (state_ == WindowState::Maximized && !runtime_.screens_.empty()) return runtime_.screens_.front();
  return normal_;
}

void SimForm::MoveOuter(const Rect& outer) {
  if (Kind() == FormKind::MdiChild) return;
  // An inverted rectangle collapses to zero size: left 100 with right 50 is stored as right 100.
  normal_ = {.left = outer.left,
             .top = outer.top,
             .right = std::max(outer.right, outer.left),
             .bottom = std::max(outer.bottom, outer.top)};
  // In the other states the new rectangle is kept for the return to Normal, without a report now.
  if (state_ == WindowState::Normal) ReportSize();
}

// Example: a normal dialog without menus at 0, 0, 400, 300 has the client area 4, 24, 396, 296,
// which is 392 by 272. With menus the top moves down by 20 to 44 and the height drops to 252.
Rect SimForm::ClientRect() const {
  switch (Kind()) {
    case FormKind::Hidden:
      return normal_;
    case FormKind::MdiChild:
      return frame_ != nullptr ? frame_->ChildArea() : Rect{};
    case FormKind::MdiFrame:
    case FormKind::Dialog:
      break;
  }
  const Rect outer = OuterRect();
  const bool menuBar = Kind() == FormKind::MdiFrame || !menuBar_.empty();
  const int left = outer.left + kBorder;
  const int top = outer.top + kBorder + kTitleBar + (menuBar ? runtime_.MenuLineHeight() : 0);
  if (state_ == WindowState::Minimized) return {.left = left, .top = top, .right = left, .bottom = top};
  // The clamps keep a window smaller than its border and title from yielding a negative size.
  return {.left = left,
          .top = top,
          .right = std::max(left, outer.right - kBorder),
          .bottom = std::max(top, outer.bottom - kBorder)};
}

int SimForm::StripHeight() const {
  int height = 0;
  for (const std::unique_ptr<SimControl>& control : controls_) {
    // Only strips placed directly on the form are docked; one inside another control takes no
    // height from the child.
    if (control->Kind() == ControlKind::Strip && control->Container() == nullptr && control->IsVisible()) {
      height += control->Bounds().Height();
    }
  }
  return height;
}

Rect SimForm::ChildArea() const {
  Rect area = ClientRect();
  // A strip taller than the client area leaves the child an empty area, not a negative one.
  area.top = std::min(area.bottom, area.top + StripHeight());
  return area;
}

int SimForm::ClientWidth() const { return ClientRect().Width(); }

int SimForm::ClientHeight() const { return ClientRect().Height(); }

double SimForm::FontPoints() const { return fontPoints_; }

Point SimForm::ScreenToClient(Point screen) const {
  const Rect client = ClientRect();
  return {.x = screen.x - client.left, .y = screen.y - client.top};
}

SimControl* SimForm::ChildAt(Point client) { return ControlAt(design_.controls, controls_, client); }

void SimForm::ReportSize() {
  life_.Report({.state = state_, .width = ClientWidth(), .height = ClientHeight()});
  // The child's area is cut from the frame's, so a change here may resize the child too.
  if (child_ != nullptr) child_->ReportSize();
}

// The strip is not subtracted from the form's own client size; what changes is the share left to
// the child.
void SimForm::StripChanged() { ReportSize(); }

// ---------------------------------------------------------------------------
// Menus

void SimForm::TrackPopupMenu(int position, Point screen) {
  PopupRecord record{.form = Name(), .position = position, .screen = screen};
  // Taken even if the position turns out to be invalid, so each popup uses up one queued choice
  // and later choices stay matched to their popups.
  const std::optional<std::string> choice = runtime_.TakePopupChoice();
  if (choice && position >= 0 && position < static_cast<int>(menuBar_.size())) {
    SimMenuItem* item = FindItem(*menuBar_[static_cast<std::size_t>(position)], *choice);
    if (item != nullptr && !item->IsSeparator()) {
      record.chosen = item->Name();
      // Posted, not called, so the code that opened the popup finishes before the Click handler
      // runs.
      runtime_.PostClick(*this, *item);
    }
  }
  runtime_.popups_.push_back(std::move(record));
}

void SimForm::ClickMenu(std::string_view name) {
  SimMenuItem& item = Menu(name);
  if (!IsReachable()) throw std::logic_error("sim: the user cannot reach the menu of " + Name());
  if (item.Click) item.Click();
}

// ---------------------------------------------------------------------------
// Focus and reach

SimForm& SimForm::TopLevel() { return Kind() == FormKind::MdiChild && frame_ != nullptr ? *frame_ : *this; }

const SimForm& SimForm::TopLevel() const {
  return Kind() == FormKind::MdiChild && frame_ != nullptr ? *frame_ : *this;
}

bool SimForm::TopLevelMinimized() const { return TopLevel().state_ == WindowState::Minimized; }

SimControl* SimForm::FocusedControl() const { return TopLevel().focused_; }

bool SimForm::CanFocusControls() const {
  if (!IsOpen() || Kind() == FormKind::Hidden) return false;
  // A child inside a frame that is not open cannot take the focus, even if the child itself was
  // shown.
  return Kind() != FormKind::MdiChild || (frame_ != nullptr && frame_->IsOpen());
}

bool SimForm::IsActive() const {
  const WindowHandle window = TopLevel().handle_;
  // A form without a window has handle 0 and must not count as active when the window system
  // reports 0 as the active window.
  return window != 0 && runtime_.windows_.GetActiveWindow() == window;
}

bool SimForm::IsReachable() const {
  // The modal stack is compared with the top-level form, so a child is reachable exactly when its
  // frame is let through.
  return CanFocusControls() && !TopLevelMinimized() && runtime_.AllowsInput(TopLevel());
}

void SimForm::FocusControl(SimControl& control) {
  SimForm& topLevel = TopLevel();
  // One slot serves the whole window, so focusing a control in the child takes the focus from the
  // frame's control. It is set before the activation, which can then already see the new control.
  topLevel.focused_ = &control;
  if (!IsActive()) runtime_.windows_.ActivateWithoutRestore(topLevel.handle_);
}

void SimForm::DropFocus() { TopLevel().focused_ = nullptr; }

void SimForm::ForgetFocusOfThisForm() {
  SimForm& topLevel = TopLevel();
  // Clears the slot only if its control belongs to this form: closing a child must leave the focus
  // of a control on the frame alone.
  if (topLevel.focused_ != nullptr && &topLevel.focused_->Owner() == this) topLevel.focused_ = nullptr;
}

void SimForm::ActivateWindow() {
  if (TopLevel().handle_ != 0) runtime_.windows_.Activate(TopLevel().handle_);
}

void SimForm::FocusFirstControl() {
  // Leaves a focus set earlier in place, for instance by a Load handler or, for a child, on the
  // frame. Otherwise candidates are tried in design order.
  if (FocusedControl() != nullptr) return;
  for (const std::unique_ptr<SimControl>& control : controls_) {
    if (control->Design().tabStop && control->CanTakeFocus()) {
      control->SetFocus();
      return;
    }
  }
}

// Publishes the Shift state through shiftWithKey_ just for the duration of the handler, which may
// change ch in place.
void SimForm::RunKeyPress(const std::function<void(int&)>& handler, int& ch) {
  struct KeyEnds {
    bool& shift;
    ~KeyEnds() { shift = false; }  // a handler's exception included
  } key{runtime_.shiftWithKey_};
  key.shift = runtime_.windows_.KeyDown(kVkShift);
  handler(ch);
}

void SimForm::PressAccessKey(char32_t key) {
  if (!IsReachable()) throw std::logic_error("sim: the user cannot reach " + Name());
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    // The first label with the key decides: if it has no target, the search still ends and no
    // later label is tried.
    if (controls_[i]->Kind() != ControlKind::Label || AccessKeyOf(controls_[i]->Text()) != key) continue;
    // Indexes into design_.controls and controls_ match, because the constructor adds one control
    // per design in the same order.
    if (const std::optional<std::size_t> target = AccessKeyTarget(design_.controls, i))
      controls_[*target]->SetFocus();
    return;
  }
}

void SimForm::PressDialogButton(bool defaultButton) {
  for (const std::unique_ptr<SimControl>& control : controls_) {
    const bool marked = defaultButton ? control->Design().defaultButton : control->Design().cancelButton;
    // A hidden or disabled button is passed over for the next marked one, but a usable button
    // without a Click handler ends the search.
    if (marked && control->IsVisible() && control->IsEnabled()) {
      if (control->on.Click) control->on.Click();
      return;
    }
  }
}

}  // namespace relaypad::platform::sim
