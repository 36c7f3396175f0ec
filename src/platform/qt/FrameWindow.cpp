/*
 * Stacks docked strips above an MDI area inside a main window and passes size changes and close
 * requests on to the form. The title bar is composed from the frame's own caption and the one lent
 * by a maximized child, and a change to either rebuilds it.
 */
#include "platform/qt/FrameWindow.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/KeyboardAccess.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/WidgetText.h"
#include "platform/qt/WindowStates.h"

namespace relaypad::platform::qt {

FrameWindow::FrameWindow(Runtime& runtime, FormEvents& events, const QRect& design, bool icon)
    : FormWindow(events),
      window_(new ReportingWidget<QMainWindow>()),
      client_(new ReportingWidget<QWidget>()),
      layout_(new QVBoxLayout(client_)),
      mdiArea_(new QMdiArea()),
      geometry_(*window_, runtime, false) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  mdiArea_->setFrameShape(QFrame::NoFrame);
  // Stretch 1 gives the area the height that the strips, inserted with stretch 0, leave over.
  layout_->addWidget(mdiArea_, 1);
  window_->setCentralWidget(client_);
  if (icon) window_->setWindowIcon(ProgramIcon());
  geometry_.SetOuter(design);

  // geometry_ hears of the change before the form does, so a handler that asks for Outer finds it
  // already informed.
  window_->geometryChanged = [this] {
    geometry_.WindowMovedOrResized();
    ReportGeometry();
  };
  window_->closeRequested = [this] { ReportCloseRequest(); };
  client_->geometryChanged = [this] { ReportGeometry(); };
}

FrameWindow::~FrameWindow() { delete window_; }

QWidget* FrameWindow::Client() const { return client_; }

// Created on first use: a frame without menus shows no menu bar.
QMenuBar* FrameWindow::MenuBar() {
  // menuBar() creates a missing bar, so its absence has to be noted first; the keyboard setup then
  // runs once per bar, not on each call.
  const bool creating = window_->menuWidget() == nullptr;
  QMenuBar* bar = window_->menuBar();
  if (creating) EnterMenuBarByKeyboard(*bar, *window_);
  return bar;
}

bool FrameWindow::DockStrip(QWidget& strip) {
  // The count doubles as the next index: the first strip goes to 0, the second to 1, and the MDI
  // area stays last.
  layout_->insertWidget(dockedStrips_++, &strip);
  return true;
}

void FrameWindow::Show() {
  geometry_.BeforeShow();
  window_->show();
}

void FrameWindow::Exec() { throw PlatformError("only a dialog can be shown modally"); }

void FrameWindow::Hide() { window_->hide(); }

void FrameWindow::SetTitle(const QString& title) {
  caption_ = title;
  UpdateTitle();
}

WindowState FrameWindow::State() const { return StateOf(*window_); }

void FrameWindow::SetState(WindowState state) { ApplyState(*window_, state); }

QRect FrameWindow::Outer() const { return geometry_.Outer(); }

void FrameWindow::SetOuter(const QRect& outer) { geometry_.SetOuter(outer); }

WindowHandle FrameWindow::Handle() const { return static_cast<WindowHandle>(window_->winId()); }

QMdiArea& FrameWindow::MdiArea() const { return *mdiArea_; }

void FrameWindow::SetMaximizedChildCaption(std::optional<QString> caption) {
  childCaption_ = std::move(caption);
  UpdateTitle();
}

void FrameWindow::AddChild(QtForm& child) { children_.push_back(&child); }

// The list holds plain pointers and owns no form; removing one that is not listed does nothing.
void FrameWindow::RemoveChild(QtForm& child) { std::erase(children_, &child); }

void FrameWindow::UpdateTitle() {
  // Captions "A" and "B" give "A - [B]"; an empty child caption leaves "A" alone, without empty
  // brackets.
  const QString title = childCaption_ && !childCaption_->isEmpty()
                            ? caption_ + QStringLiteral(" - [") + *childCaption_ + u']'
                            : caption_;
  window_->setWindowTitle(LiteralWindowTitle(title));
}

}  // namespace relaypad::platform::qt
