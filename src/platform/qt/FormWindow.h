// The window of one kind of form, as QtForm drives it.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/Platform.h"

class QMenuBar;
class QPushButton;
class QWidget;

namespace relaypad::platform::qt {

// What a form's window reports to its form.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // The client size or the window state may have changed, or the window was just shown.
  virtual void WindowGeometryChanged() = 0;
  // The user asked the window manager to close the window (close box, Alt+F4).
  virtual void CloseRequested() = 0;
};

class FormWindow {
 public:
  explicit FormWindow(FormEvents& events) : events_(&events) {}
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  virtual ~FormWindow() = default;

  // The widget that holds the controls; its size is the client size.
  virtual QWidget* Client() const = 0;
  // Where the form's menus go; nullptr when they only open as popups.
  virtual QMenuBar* MenuBar() = 0;
  // Docks a strip along the client's top edge; false where strips keep their design position.
  virtual bool DockStrip(QWidget& strip) = 0;
  // The dialog's cancel button: Esc and the close box click it.
  virtual void SetCancelButton(QPushButton& button) = 0;

  virtual void Show() = 0;
  // Shows the window modally and returns once it is hidden again.
  virtual void Exec() = 0;
  virtual void Hide() = 0;

  virtual void SetTitle(const QString& title) = 0;
  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  // The outer (frame-inclusive) rectangle in screen pixels.
  virtual QRect Outer() const = 0;
  virtual void SetOuter(const QRect& outer) = 0;
  // The top-level window's native id; called only while the form is shown.
  virtual WindowHandle Handle() const = 0;
  // The controls are in place; a window may make room for them.
  virtual void ControlsArranged() {}
  // The client area never gets smaller than this.
  virtual void SetMinimumClient(const QSize& size) { Client()->setMinimumSize(size); }

  // The form is gone; its window outlives it only while an MDI child still needs its frame.
  void Detach() { events_ = nullptr; }

 protected:
  void ReportGeometry() {
    if (events_ != nullptr) events_->WindowGeometryChanged();
  }
  void ReportCloseRequest() {
    if (events_ != nullptr) events_->CloseRequested();
  }

 private:
  FormEvents* events_;
};

}  // namespace relaypad::platform::qt
