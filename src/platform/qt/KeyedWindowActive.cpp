#include "platform/qt/KeyedWindowActive.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace relaypad::platform::qt {
namespace {

QWidget* TopLevelOf(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

}  // namespace

KeyedWindowActive::KeyedWindowActive() { qApp->installEventFilter(this); }

KeyedWindowActive::~KeyedWindowActive() {
  if (QCoreApplication::instance() != nullptr) qApp->removeEventFilter(this);
}

bool KeyedWindowActive::eventFilter(QObject* watched, QEvent* event) {
  // A key from the window system comes to the window first, as a shortcut override when it is a press, before
  // any shortcut is matched.
  const QEvent::Type type = event->type();
  if (!event->spontaneous() || !watched->isWindowType() ||
      (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
    return false;
  }
  // A popup takes the keys while it is open; a window under a modal one gets none.
  const auto* window = static_cast<QWindow*>(watched);
  if (QApplication::activePopupWidget() != nullptr) return false;
  if (QWindow* modal = QGuiApplication::modalWindow(); modal != nullptr && modal != window) return false;
  QWidget* widget = TopLevelOf(window);
  if (widget != nullptr && widget != QApplication::activeWindow() && widget->isVisible()) {
    // What Qt itself calls once it takes an activation in; the window system's own state is left to it.
    QApplication::setActiveWindow(widget);
  }
  return false;
}

}  // namespace relaypad::platform::qt
