/*
 * Builds a form from its design and takes it through loading, showing and closing, with life_
 * keeping track of the stage reached. The kind of form decides only which window object is made;
 * the rest works through window_, while frame_ links a frame with its MDI children. The window
 * reports back through CloseRequested and WindowGeometryChanged. Handlers run through the
 * runtime's Call, and Show, ShowModal, Close and changes of size or state go through its Run.
 */
#include "platform/qt/QtForm.h"

#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include "platform/AccessKeys.h"
#include "platform/ContainerOrder.h"
#include "platform/FormParts.h"
#include "platform/QuitRequest.h"
#include "platform/Twips.h"
#include "platform/qt/ChildWindow.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/DesignColours.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/FrameWindow.h"
#include "platform/qt/HiddenWindow.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {

QtForm::QtForm(Runtime& runtime, const FormDesign& design, QtForm* owner)
    : runtime_(runtime),
      kind_(design.kind),
      dpi_(runtime.Dpi()),
      designs_(design.controls),
      life_(on, [&runtime](const std::function<void()>& handler) { runtime.Call(handler); }),
      caption_(design.caption) {
  // The order counts: the controls are created inside the window's client, and they must all exist
  // before they are arranged, as a label's buddy may come later in the design.
  CreateFormWindow(design, owner);
  PaintDesignGrey(*window_->Client());
  window_->SetTitle(ToWidgetText(caption_));
  CreateControls(kind_ == FormKind::Dialog);
  ArrangeControls();
  window_->ControlsArranged();
  CreateMenus(design.menus);
  if (kind_ == FormKind::MdiChild) frame_->AddChild(*this);  // last: a form that failed to build is no child
}

QtForm::~QtForm() {
  life_.Forget();
  // A form destroyed while shown is hidden here without the closing sequence; FormClosed still
  // answers the FormOpened of its showing.
  if (life_.IsShown()) {
    runtime_.FormClosed();
    window_->Hide();
  }
  if (kind_ == FormKind::MdiChild) frame_->RemoveChild(*this);
  window_->Detach();
  menuItems_.clear();
  controls_.clear();
}

void QtForm::CreateFormWindow(const FormDesign& design, QtForm* owner) {
  const QRect outer(TwipsToPixels(design.left, dpi_), TwipsToPixels(design.top, dpi_),
                    TwipsToPixels(design.width, dpi_), TwipsToPixels(design.height, dpi_));
  FormEvents& events = *this;
  switch (kind_) {
    case FormKind::MdiFrame:
      frame_ = std::make_shared<FrameWindow>(runtime_, events, outer, design.icon);
      window_ = frame_;
      return;
    case FormKind::MdiChild:
      if (owner == nullptr || owner->kind_ != FormKind::MdiFrame)
        throw PlatformError("an MDI child needs its frame");
      // The child shares ownership of the frame's window object, so its destructor can still call
      // RemoveChild if the frame's form went first.
      frame_ = owner->frame_;
      window_ = std::make_shared<ChildWindow>(frame_, events, outer);
      return;
    case FormKind::Dialog:
      // The dialog belongs to the top-level window around the owner's client, or to none when
      // there is no owner.
      window_ = std::make_shared<DialogWindow>(
          runtime_, events, owner != nullptr ? owner->window_->Client()->window() : nullptr, outer, design.icon);
      return;
    case FormKind::Hidden:
      window_ = std::make_shared<HiddenWindow>(events, outer);
      return;
  }
  throw PlatformError("unknown form kind");
}

void QtForm::CreateControls(bool inDialog) {
  QWidget& client = *window_->Client();
  controls_.resize(designs_.size());
  // A container has to exist before the controls inside it, whose parent is its widget, so
  // creation follows ContainerOrder. Each control is still stored at its design's index:
  // controls_[i] belongs to designs_[i], on which ArrangeControls relies.
  for (const ControlPlace& place : ContainerOrder(designs_)) {
    QWidget& parent = place.container ? controls_[*place.container]->Widget() : client;
    controls_[place.control] =
        std::make_unique<QtControl>(runtime_, designs_[place.control], parent, client, dpi_, inDialog);
  }
}

void QtForm::ArrangeControls() {
  QWidget* previousInTabOrder = nullptr;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    QtControl& control = *controls_[i];
    // Only a strip lying directly on the form is offered for docking. If the window declines, the
    // strip stays where its design put it.
    if (control.Kind() == ControlKind::Strip && designs_[i].parent.empty() &&
        window_->DockStrip(control.Widget())) {
      control.MarkDocked();
    }
    if (control.Kind() == ControlKind::Label) {
      if (const std::optional<std::size_t> target = AccessKeyTarget(designs_, i)) {
        control.SetBuddy(*controls_[*target]);
      }
    }
    if (designs_[i].cancelButton && control.Button() != nullptr) window_->SetCancelButton(*control.Button());
    if (control.TakesFocus()) {
      // Qt takes the tab order in pairs, so the last control that takes the focus is carried
      // along: A, a label, B and C give the calls (A, B) and (B, C).
      if (previousInTabOrder != nullptr) QWidget::setTabOrder(previousInTabOrder, &control.Widget());
      previousInTabOrder = &control.Widget();
    }
  }
}

void QtForm::CreateMenus(const std::vector<MenuDesign>& designs) {
  if (designs.empty()) return;
  QWidget& owner = *window_->Client();
  // May be null: the menus are made all the same and can be opened by TrackPopupMenu.
  QMenuBar* bar = window_->MenuBar();
  for (const MenuDesign& design : designs) {
    if (design.items.empty()) {
      auto* command = new QAction(&owner);
      AddMenuItem(design, *command);
      if (bar != nullptr) bar->addAction(command);
      // The null entry keeps positions in menus_ equal to those in the design. With a menu, a
      // command and a menu, the second menu is at 2, and TrackPopupMenu does nothing for 1.
      menus_.emplace_back();
      continue;
    }
    auto* menu = new QMenu(&owner);
    AddMenuItem(design, *menu->menuAction());
    AddMenuItems(*menu, design.items);
    if (bar != nullptr) bar->addMenu(menu);
    menus_.emplace_back(menu);
  }
}

void QtForm::AddMenuItems(QMenu& menu, const std::vector<MenuDesign>& designs) {
  for (const MenuDesign& design : designs) {
    if (design.items.empty()) {
      auto* action = new QAction(&menu);
      AddMenuItem(design, *action);
      menu.addAction(action);
    } else {
      auto* submenu = new QMenu(&menu);
      AddMenuItem(design, *submenu->menuAction());
      AddMenuItems(*submenu, design.items);
      menu.addMenu(submenu);
    }
  }
}

QtMenuItem& QtForm::AddMenuItem(const MenuDesign& design, QAction& action) {
  auto item = std::make_unique<QtMenuItem>(action, design.caption);
  QtMenuItem& added = *item;
  // The item is the context of the connection, which therefore ends when the item is destroyed.
  // Where two designs share a name, the later item replaces the earlier one in the map.
  QObject::connect(&action, &QAction::triggered, &added, [this, &added] { MenuItemChosen(added); });
  menuItems_[design.name] = std::move(item);
  return added;
}

// During a popup the choice is only noted, and TrackPopupMenu calls Click later; a choice from the
// menu bar calls it at once.
void QtForm::MenuItemChosen(QtMenuItem& item) {
  if (trackingPopup_) {
    popupChoice_ = &item;
  } else {
    runtime_.Call(item.Click);
  }
}

Control& QtForm::Get(std::string_view name, int index) { return FindControl(controls_, name, index); }

MenuItem& QtForm::Menu(std::string_view name) { return FindMenuItem(menuItems_, name); }

void QtForm::SetCaption(std::string_view caption) {
  caption_ = caption;
  window_->SetTitle(ToWidgetText(caption_));
}

WindowHandle QtForm::Handle() const {
  return life_.IsShown() ? runtime_.Naming().NameOf(*window_->Client(), window_->Handle()) : 0;
}

void QtForm::Show() {
  runtime_.Run([this] {
    // Loading comes before the other tests, so showing a hidden form loads it although its window
    // never appears.
    if (!life_.Load() || kind_ == FormKind::Hidden || life_.IsShown()) return;
    life_.MarkShown();
    runtime_.FormOpened();
    window_->Show();
    WindowGeometryChanged();  // the first display's Resize, when showing brought no resize of its own
  });
}

void QtForm::ShowModal() {
  if (kind_ != FormKind::Dialog) throw PlatformError("only a dialog can be shown modally");
  if (life_.IsShown()) throw PlatformError("the dialog is shown already");
  if (QuitWasRequested()) return;  // the run ends: the dialog would be cancelled at once
  runtime_.Run([this] {
    if (!life_.Load()) return;
    life_.MarkShown();
    runtime_.FormOpened();
    // Does not return until the dialog has ended, and neither does ShowModal.
    window_->Exec();
    CloseWindow();  // when something else than Close ended the dialog
  });
}

void QtForm::Close() {
  runtime_.Run([this] { CloseWindow(); });
}

void QtForm::CloseRequested() { CloseWindow(); }

void QtForm::CloseWindow() {
  // Passes life_ the two steps it needs: closing a frame's children, and taking the window away.
  // The second answers the FormOpened made by Show or ShowModal.
  life_.Close(
      [this] {
        if (kind_ != FormKind::MdiFrame) return;
        for (QtForm* child : frame_->Children()) child->CloseWindow();
      },
      [this] {
        runtime_.FormClosed();
        window_->Hide();
      });
}

WindowState QtForm::State() const { return window_->State(); }

void QtForm::SetState(WindowState state) {
  runtime_.Run([&] { window_->SetState(state); });
}

Rect QtForm::OuterRect() const { return ToRect(window_->Outer()); }

void QtForm::MoveOuter(const Rect& outer) {
  runtime_.Run([&] { window_->SetOuter(ToQRect(outer)); });
}

int QtForm::ClientWidth() const { return window_->Client()->width(); }

int QtForm::ClientHeight() const { return window_->Client()->height(); }

double QtForm::FontPoints() const { return PointSizeOf(window_->Client()->font(), dpi_); }

void QtForm::SetMinimumClientSize(int width, int height) {
  runtime_.Run([&] { window_->SetMinimumClient(QSize(width, height)); });
}

Point QtForm::ScreenToClient(Point screen) const {
  const QPoint client = window_->Client()->mapFromGlobal(QPoint(screen.x, screen.y));
  return {client.x(), client.y()};
}

Control* QtForm::ChildAt(Point client) { return ControlAt(designs_, controls_, client); }

void QtForm::TrackPopupMenu(int position, Point screen) {
  if (position < 0 || position >= static_cast<int>(menus_.size()) || QuitWasRequested()) return;
  // A guarded pointer, since a handler running while the popup is open may destroy the menu; it is
  // tested again before the filter is removed.
  const QPointer<QMenu> menu = menus_[static_cast<std::size_t>(position)];
  if (!menu) return;
  // Set before the menu opens, so that MenuItemChosen notes the choice instead of running Click
  // inside exec.
  trackingPopup_ = true;
  popupChoice_ = nullptr;
  LeftButtonChooses leftButtonOnly;
  menu->installEventFilter(&leftButtonOnly);
  runtime_.Run([&] { menu->exec(QPoint(screen.x, screen.y)); });
  if (menu) menu->removeEventFilter(&leftButtonOnly);
  trackingPopup_ = false;
  // Stays null when the menu was dismissed without a choice. The posted call has the item as its
  // context, so Qt drops it if the item is destroyed before delivery.
  if (QtMenuItem* chosen = std::exchange(popupChoice_, nullptr)) {
    // Posted, so that the item's Click runs from a later event delivery, after the menu is gone.
    QMetaObject::invokeMethod(
        chosen, [this, chosen] { runtime_.Call(chosen->Click); }, Qt::QueuedConnection);
  }
}

void QtForm::WindowGeometryChanged() {
  const QSize client = window_->Client()->size();
  life_.Report({.state = window_->State(), .width = client.width(), .height = client.height()});
}

}  // namespace relaypad::platform::qt
