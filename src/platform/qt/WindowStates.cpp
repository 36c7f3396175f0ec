/*
 * Maps between Qt's window state flags and the three states of the platform interface, for shown
 * and hidden windows.
 */
#include "platform/qt/WindowStates.h"

namespace relaypad::platform::qt {

WindowState StateOf(const QWidget& window) {
  const Qt::WindowStates states = window.windowState();
  // Qt can set both flags at once, for a maximized window that was then minimized, so minimized is
  // tested first.
  if (states & Qt::WindowMinimized) return WindowState::Minimized;
  if (states & Qt::WindowMaximized) return WindowState::Maximized;
  return WindowState::Normal;
}

void ApplyState(QWidget& window, WindowState state) {
  // The show functions below would make a hidden window appear.
  if (!window.isVisible()) {
    window.setWindowState(state == WindowState::Minimized   ? Qt::WindowMinimized
                          : state == WindowState::Maximized ? Qt::WindowMaximized
                                                            : Qt::WindowNoState);
    return;
  }
  switch (state) {
    case WindowState::Minimized:
      window.showMinimized();
      break;
    case WindowState::Maximized:
      window.showMaximized();
      break;
    case WindowState::Normal:
      window.showNormal();
      break;
  }
}

}  // namespace relaypad::platform::qt
