/*
 * Keeps the Shift state for the key press being handled and reads the primary screen's resolution.
 */
#include "platform/qt/Runtime.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace relaypad::platform::qt {

void Runtime::CallKeyPress(const std::function<void()>& handler, bool shift) {
  // A nested key press gives the outer one its value back; this relies on Call letting no
  // exception out.
  const bool outer = std::exchange(shiftWithKey_, shift);
  Call(handler);
  shiftWithKey_ = outer;
}

int Runtime::Dpi() const {
  constexpr int kFallbackDpi = 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kFallbackDpi;
  return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

}  // namespace relaypad::platform::qt
