/*
 * Drives an MDI sub-window from a state held in state_, not read back from Qt. Show and SetState
 * both end in ApplyState, which settles the window flags, then the geometry, then the frame's
 * title. A hidden child takes only the flags and the title until it is shown. normalGeometry_
 * remembers the rectangle that Normal returns to.
 */
#include "platform/qt/ChildWindow.h"

#include <QMdiArea>

#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {

ChildWindow::ChildWindow(std::shared_ptr<FrameWindow> frame, FormEvents& events, const QRect& design)
    : FormWindow(events),
      frame_(std::move(frame)),
      subWindow_(new ReportingWidget<QMdiSubWindow>()),
      client_(new ReportingWidget<QWidget>()),
      areaWatcher_([this] { FillMdiArea(); }),
      normalGeometry_(design) {
  subWindow_->setWidget(client_);
  subWindow_->setGeometry(design);
  frame_->MdiArea().addSubWindow(subWindow_);
  subWindow_->hide();
  frame_->MdiArea().viewport()->installEventFilter(&areaWatcher_);

  // Set after the placing and hiding above, which therefore run without calling back into the
  // form.
  subWindow_->geometryChanged = [this] { ReportGeometry(); };
  // The child has no close box; the user closes the program through the frame.
  subWindow_->closeRequested = [] {};
  client_->geometryChanged = [this] { ReportGeometry(); };
}

ChildWindow::~ChildWindow() {
  // Another holder of the shared pointer may keep the frame alive, so the lent caption is
  // withdrawn first.
  frame_->SetMaximizedChildCaption(std::nullopt);
  delete subWindow_;
}

QWidget* ChildWindow::Client() const { return client_; }

QMenuBar* ChildWindow::MenuBar() { return frame_->MenuBar(); }

void ChildWindow::Show() {
  subWindow_->show();
  ApplyState();
}

void ChildWindow::Exec() { throw PlatformError("only a dialog can be shown modally"); }

void ChildWindow::Hide() {
  subWindow_->hide();
  UpdateFrameTitle();
}

void ChildWindow::SetTitle(const QString& title) {
  caption_ = title;
  subWindow_->setWindowTitle(LiteralWindowTitle(title));
  UpdateFrameTitle();
}

void ChildWindow::SetState(WindowState state) {
  // Saved only while shown in Normal: a maximized or minimized rectangle must not replace the one
  // to return to, and a hidden child may not have received it yet.
  if (state_ == WindowState::Normal && !subWindow_->isHidden()) normalGeometry_ = subWindow_->geometry();
  state_ = state;
  ApplyState();
}

QRect ChildWindow::Outer() const { return QRect(subWindow_->mapToGlobal(QPoint(0, 0)), subWindow_->size()); }

void ChildWindow::SetOuter(const QRect& outer) {
  // From screen to viewport coordinates: with the viewport at (100, 80), a corner at (150, 100)
  // becomes (50, 20). Outside Normal the rectangle is only remembered.
  normalGeometry_ = QRect(frame_->MdiArea().viewport()->mapFromGlobal(outer.topLeft()), outer.size());
  if (state_ == WindowState::Normal) subWindow_->setGeometry(normalGeometry_);
}

WindowHandle ChildWindow::Handle() const { return frame_->Handle(); }

void ChildWindow::SetMinimumClient(const QSize& size) { frame_->MdiArea().setMinimumSize(size); }

void ChildWindow::ApplyState() {
  const Qt::WindowFlags flags =
      state_ == WindowState::Maximized ? Qt::SubWindow | Qt::FramelessWindowHint : Qt::SubWindow;
  if (subWindow_->windowFlags() != flags) {
    // Read before the flags change, since afterwards the widget is hidden either way.
    const bool shown = !subWindow_->isHidden();
    subWindow_->setWindowFlags(flags);  // hides the widget
    if (shown) subWindow_->show();
  }
  if (!subWindow_->isHidden()) {
    switch (state_) {
      case WindowState::Maximized:
        if (subWindow_->isMinimized()) subWindow_->showNormal();
        FillMdiArea();
        break;
      case WindowState::Normal:
        if (subWindow_->isMinimized()) subWindow_->showNormal();
        subWindow_->setGeometry(normalGeometry_);
        break;
      case WindowState::Minimized:
        subWindow_->showMinimized();
        break;
    }
  }
  UpdateFrameTitle();
}

void ChildWindow::FillMdiArea() {
  if (state_ == WindowState::Maximized) subWindow_->setGeometry(frame_->MdiArea().viewport()->rect());
}

void ChildWindow::UpdateFrameTitle() {
  // Hidden counts as not lending, so Hide must hide the sub-window before it updates the title.
  const bool lends = state_ == WindowState::Maximized && !subWindow_->isHidden();
  frame_->SetMaximizedChildCaption(lends ? std::optional<QString>(caption_) : std::nullopt);
}

}  // namespace relaypad::platform::qt
