// A form that is never shown: it only owns popup menus.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/qt/FormWindow.h"

namespace relaypad::platform::qt {

// Answers the FormWindow calls without a visible window: showing, hiding and state changes do
// nothing, and the state reads as Normal throughout. The rectangle is a stored value that starts
// as the design's and is replaced by SetOuter, without moving the widget.
class HiddenWindow final : public FormWindow {
 public:
  HiddenWindow(FormEvents& events, const QRect& design);
  ~HiddenWindow() override;

  QWidget* Client() const override { return widget_; }
  QMenuBar* MenuBar() override { return nullptr; }
  bool DockStrip(QWidget&) override { return false; }
  void SetCancelButton(QPushButton&) override {}
  void Show() override {}
  void Exec() override;
  void Hide() override {}
  void SetTitle(const QString& title) override { widget_->setWindowTitle(title); }
  WindowState State() const override { return WindowState::Normal; }
  void SetState(WindowState) override {}
  QRect Outer() const override { return outer_; }
  void SetOuter(const QRect& outer) override { outer_ = outer; }
  // Zero, where asking the widget for winId() would create a native window.
  WindowHandle Handle() const override { return 0; }

 private:
  QPointer<QWidget> widget_;
  QRect outer_;
};

}  // namespace relaypad::platform::qt
