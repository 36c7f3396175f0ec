#include "platform/qt/QtForm.h"

#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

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
    : runtime_(runtime), kind_(design.kind), dpi_(runtime.Dpi()), caption_(design.caption) {
  CreateFormWindow(design, owner);
  PaintDesignGrey(*window_->Client());
  window_->SetTitle(ToWidgetText(caption_));
  CreateControls(design.controls, kind_ == FormKind::Dialog);
  ArrangeControls(design.controls);
  window_->ControlsArranged();
  CreateMenus(design.menus);
  if (kind_ == FormKind::MdiChild) frame_->AddChild(*this);  // last: a form that failed to build is no child
}

QtForm::~QtForm() {
  if (shown_) {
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
      frame_ = owner->frame_;
      window_ = std::make_shared<ChildWindow>(frame_, events, outer);
      return;
    case FormKind::Dialog:
      window_ = std::make_shared<DialogWindow>(
          runtime_, events, owner != nullptr ? owner->window_->Client()->window() : nullptr, outer, design.icon);
      return;
    case FormKind::Hidden:
      window_ = std::make_shared<HiddenWindow>(events, outer);
      return;
  }
  throw PlatformError("unknown form kind");
}

void QtForm::CreateControls(const std::vector<ControlDesign>& designs, bool inDialog) {
  QWidget& client = *window_->Client();
  controls_.resize(designs.size());
  // A control's container comes first, wherever the design lists it.
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      if (controls_[i]) continue;
      QWidget* parent = &client;
      if (!designs[i].parent.empty()) {
        parent = nullptr;
        for (std::size_t j = 0; j < designs.size(); ++j) {
          if (designs[j].name == designs[i].parent && controls_[j]) parent = &controls_[j]->Widget();
        }
        if (parent == nullptr) continue;
      }
      controls_[i] = std::make_unique<QtControl>(runtime_, designs[i], *parent, client, dpi_, inDialog);
      progress = true;
    }
  }
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (!controls_[i]) throw PlatformError("a control's container is missing from the design");
  }
}

void QtForm::ArrangeControls(const std::vector<ControlDesign>& designs) {
  QWidget* previousInTabOrder = nullptr;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    QtControl& control = *controls_[i];
    if (control.Kind() == ControlKind::Strip && designs[i].parent.empty() &&
        window_->DockStrip(control.Widget())) {
      control.MarkDocked();
    }
    if (control.Kind() == ControlKind::Label) {
      for (std::size_t j = i + 1; j < controls_.size(); ++j) {
        if (controls_[j]->TakesFocus()) {
          control.SetBuddy(*controls_[j]);
          break;
        }
      }
    }
    if (designs[i].cancelButton && control.Button() != nullptr) window_->SetCancelButton(*control.Button());
    if (control.TakesFocus()) {
      if (previousInTabOrder != nullptr) QWidget::setTabOrder(previousInTabOrder, &control.Widget());
      previousInTabOrder = &control.Widget();
    }
  }
}

void QtForm::CreateMenus(const std::vector<MenuDesign>& designs) {
  if (designs.empty()) return;
  QWidget& owner = *window_->Client();
  QMenuBar* bar = window_->MenuBar();
  for (const MenuDesign& design : designs) {
    if (design.items.empty()) {
      auto* command = new QAction(&owner);
      AddMenuItem(design, *command);
      if (bar != nullptr) bar->addAction(command);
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
  QObject::connect(&action, &QAction::triggered, &added, [this, &added] { MenuItemChosen(added); });
  menuItems_[design.name] = std::move(item);
  return added;
}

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

WindowHandle QtForm::Handle() const { return shown_ ? window_->Handle() : 0; }

void QtForm::Load() {
  if (loaded_) return;
  loaded_ = true;
  runtime_.Call(on.Load);
}

void QtForm::Show() {
  runtime_.Run([this] {
    Load();
    if (kind_ == FormKind::Hidden || shown_) return;
    shown_ = true;
    runtime_.FormOpened();
    window_->Show();
    WindowGeometryChanged();  // the first display's Resize, when showing brought no resize of its own
  });
}

void QtForm::ShowModal() {
  if (kind_ != FormKind::Dialog) throw PlatformError("only a dialog can be shown modally");
  if (shown_) throw PlatformError("the dialog is shown already");
  if (QuitWasRequested()) return;  // the run ends: the dialog would be cancelled at once
  runtime_.Run([this] {
    Load();
    shown_ = true;
    runtime_.FormOpened();
    window_->Exec();
    CloseWindow();  // when something else than Close ended the dialog
  });
}

void QtForm::Close() {
  runtime_.Run([this] { CloseWindow(); });
}

void QtForm::CloseRequested() { CloseWindow(); }

void QtForm::CloseWindow() {
  if (closing_) return;
  closing_ = true;
  if (kind_ == FormKind::MdiFrame) {
    for (QtForm* child : frame_->Children()) child->CloseWindow();
  }
  if (loaded_) {
    loaded_ = false;
    runtime_.Call(on.Unload);
  }
  if (shown_) {
    shown_ = false;
    reported_.reset();
    runtime_.FormClosed();
    window_->Hide();
  }
  closing_ = false;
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

Control* QtForm::ChildAt(Point client) {
  QWidget* area = window_->Client();
  // Qt's own hit test skips hidden widgets and the graphic ones that let the mouse through.
  for (QWidget* hit = area->childAt(QPoint(client.x, client.y)); hit != nullptr && hit != area;
       hit = hit->parentWidget()) {
    for (const auto& control : controls_) {
      if (&control->Widget() == hit) return control.get();
    }
  }
  return nullptr;
}

void QtForm::TrackPopupMenu(int position, Point screen) {
  if (position < 0 || position >= static_cast<int>(menus_.size()) || QuitWasRequested()) return;
  const QPointer<QMenu> menu = menus_[static_cast<std::size_t>(position)];
  if (!menu) return;
  trackingPopup_ = true;
  popupChoice_ = nullptr;
  LeftButtonChooses leftButtonOnly;
  menu->installEventFilter(&leftButtonOnly);
  runtime_.Run([&] { menu->exec(QPoint(screen.x, screen.y)); });
  if (menu) menu->removeEventFilter(&leftButtonOnly);
  trackingPopup_ = false;
  if (QtMenuItem* chosen = std::exchange(popupChoice_, nullptr)) {
    // Posted, so that the item's Click runs from a later event delivery, after the menu is gone.
    QMetaObject::invokeMethod(
        chosen, [this, chosen] { runtime_.Call(chosen->Click); }, Qt::QueuedConnection);
  }
}

void QtForm::WindowGeometryChanged() {
  if (!shown_ || closing_) return;
  const Geometry now{window_->State(), window_->Client()->size()};
  if (reported_ == now) return;
  reported_ = now;
  runtime_.Call(on.Resize);
}

}  // namespace relaypad::platform::qt
