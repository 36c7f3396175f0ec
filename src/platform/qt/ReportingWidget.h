// Qt widgets that tell their owner what happens to them.
#pragma once

#include <QCloseEvent>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace relaypad::platform::qt {

// A window or client widget that reports moves, resizes, its showing and window state changes, and turns a
// close request into a call: nothing closes it but its form.
template <class Base>
class ReportingWidget : public Base {
 public:
  using Base::Base;

  std::function<void()> geometryChanged;
  std::function<void()> closeRequested;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    Report();
  }
  void moveEvent(QMoveEvent* event) override {
    Base::moveEvent(event);
    Report();
  }
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    Report();
  }
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Report();
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (closeRequested) closeRequested();
  }

 private:
  void Report() {
    if (geometryChanged) geometryChanged();
  }
};

// Calls back when the watched widget is resized.
class ResizeWatcher final : public QObject {
 public:
  explicit ResizeWatcher(std::function<void()> resized) : resized_(std::move(resized)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> resized_;
};

}  // namespace relaypad::platform::qt
