#include "platform/qt/DialogWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/qt/KeyboardAccess.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/WidgetText.h"
#include "platform/qt/WindowStates.h"

namespace relaypad::platform::qt {

class DialogWidget final : public ReportingWidget<QDialog> {
 public:
  using ReportingWidget<QDialog>::ReportingWidget;

  std::function<void()> escapePressed;

 protected:
  // QDialog would reject itself on Esc; here Esc is the cancel button's key and nothing else.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) {
      if (escapePressed) escapePressed();
      return;
    }
    ReportingWidget<QDialog>::keyPressEvent(event);
  }
};

DialogWindow::DialogWindow(Runtime& runtime, FormEvents& events, QWidget* owner, const QRect& design, bool icon)
    : FormWindow(events),
      dialog_(new DialogWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)),
      geometry_(*dialog_, runtime, true) {
  if (icon) dialog_->setWindowIcon(ProgramIcon());
  geometry_.SetOuter(design);
  dialog_->geometryChanged = [this] {
    geometry_.WindowMovedOrResized();
    ReportGeometry();
  };
  dialog_->escapePressed = [this] { ClickCancel(); };
  dialog_->closeRequested = [this] {
    if (!ClickCancel()) ReportCloseRequest();
  };
}

DialogWindow::~DialogWindow() { delete dialog_; }

QWidget* DialogWindow::Client() const { return dialog_; }

void DialogWindow::SetCancelButton(QPushButton& button) { cancel_ = &button; }

void DialogWindow::Show() {
  StayAboveActiveWindow();
  PrepareOpeningFocus(*dialog_);
  geometry_.BeforeShow();
  dialog_->show();
}

void DialogWindow::Exec() {
  StayAboveActiveWindow();
  PrepareOpeningFocus(*dialog_);
  geometry_.BeforeShow();
  dialog_->exec();
}

void DialogWindow::Hide() { dialog_->done(QDialog::Rejected); }

void DialogWindow::SetTitle(const QString& title) { dialog_->setWindowTitle(LiteralWindowTitle(title)); }

WindowState DialogWindow::State() const { return StateOf(*dialog_); }

void DialogWindow::SetState(WindowState state) { ApplyState(*dialog_, state); }

QRect DialogWindow::Outer() const { return geometry_.Outer(); }

void DialogWindow::SetOuter(const QRect& outer) { geometry_.SetOuter(outer); }

WindowHandle DialogWindow::Handle() const { return static_cast<WindowHandle>(dialog_->winId()); }

void DialogWindow::ControlsArranged() {
  // Designed sizes leave room for a title bar far lower than today's window managers draw: never cut off the
  // lowest or rightmost control, and keep the design's left margin beyond them.
  const QRect content = dialog_->childrenRect();
  geometry_.SetMinimumClient({content.right() + 1 + content.left(), content.bottom() + 1 + content.left()});
}

void DialogWindow::StayAboveActiveWindow() {
  // Without this the window manager may stack the dialog below a frame that is kept above other windows.
  if (dialog_->parentWidget() != nullptr) return;
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || active == dialog_ || active->windowHandle() == nullptr) return;
  dialog_->winId();  // the native window, whose transient parent the window manager reads
  dialog_->windowHandle()->setTransientParent(active->windowHandle());
}

bool DialogWindow::ClickCancel() {
  if (!cancel_ || !cancel_->isVisibleTo(dialog_) || !cancel_->isEnabled()) return false;
  cancel_->click();
  return true;
}

}  // namespace relaypad::platform::qt
