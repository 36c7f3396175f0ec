// A fixed-size dialog with a title bar and no minimize or maximize box. It closes only through its form:
// Enter presses the default button, Esc and the close box the cancel button.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "platform/qt/FormWindow.h"
#include "platform/qt/ReportingWidget.h"
#include "platform/qt/TopLevelGeometry.h"

namespace relaypad::platform::qt {

class DialogWidget;

class DialogWindow final : public FormWindow {
 public:
  // `owner`: the window the dialog stays above; nullptr for none.
  DialogWindow(Runtime& runtime, FormEvents& events, QWidget* owner, const QRect& design, bool icon);
  ~DialogWindow() override;

  QWidget* Client() const override;
  QMenuBar* MenuBar() override { return nullptr; }
  bool DockStrip(QWidget&) override { return false; }
  void SetCancelButton(QPushButton& button) override;
  void Show() override;
  void Exec() override;
  void Hide() override;
  void SetTitle(const QString& title) override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  QRect Outer() const override;
  void SetOuter(const QRect& outer) override;
  WindowHandle Handle() const override;
  void ControlsArranged() override;

 private:
  // Clicks the cancel button; false when there is none that can be clicked.
  bool ClickCancel();
  // A dialog without an owner stays above the program's active window.
  void StayAboveActiveWindow();

  QPointer<DialogWidget> dialog_;
  QPointer<QPushButton> cancel_;
  TopLevelGeometry geometry_;
};

}  // namespace relaypad::platform::qt
