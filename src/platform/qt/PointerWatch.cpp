/*
 * Records from the application's events where the pointer is, which window it is over and what the
 * right button did, and hands this out as one snapshot. The filter only notes and passes events
 * on; Read looks up the window's handle anew at each call, so it reports the state as of the last
 * event seen.
 */
#include "platform/qt/PointerWatch.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace relaypad::platform::qt {

PointerWatch::PointerWatch(const WindowNaming& naming) : naming_(naming) { qApp->installEventFilter(this); }

PointerWatch::~PointerWatch() {
  if (QCoreApplication::instance() != nullptr) qApp->removeEventFilter(this);
}

bool PointerWatch::eventFilter(QObject* watched, QEvent* event) {
  // Each event is seen once, on the window it came to, before a widget handles it.
  auto* window = qobject_cast<QWindow*>(watched);
  if (window == nullptr) return false;
  switch (event->type()) {
    case QEvent::Enter:
      under_ = window;
      screen_ = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
      break;
    case QEvent::Leave:
      // The next window's enter may come first.
      if (under_ == window) under_ = nullptr;
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      under_ = window;
      screen_ = mouse->globalPosition().toPoint();
      if (mouse->button() == Qt::RightButton) {
        // Moves carry no button and leave this alone. A press and release between two reads leave
        // the flag false but the count one higher, so the click still shows.
        rightDown_ = event->type() == QEvent::MouseButtonPress;
        if (rightDown_) ++rightPresses_;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

OwnPointer PointerWatch::Read() const {
  OwnPointer pointer{
      .window = 0, .screen = {screen_.x(), screen_.y()}, .rightDown = rightDown_, .rightPresses = rightPresses_};
  if (under_.isNull()) return pointer;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowHandle() == under_) {
      pointer.window = naming_.NameOf(*top, static_cast<WindowHandle>(top->winId()));
      break;
    }
  }
  return pointer;
}

}  // namespace relaypad::platform::qt
