#include "platform/qt/Runtime.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

namespace relaypad::platform::qt {

void Runtime::Call(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    if (!pending_) pending_ = std::current_exception();
  }
}

void Runtime::RethrowPending() {
  if (!pending_) return;
  std::exception_ptr error = std::exchange(pending_, nullptr);
  std::rethrow_exception(error);
}

int Runtime::Dpi() const {
  constexpr int kFallbackDpi = 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kFallbackDpi;
  return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

}  // namespace relaypad::platform::qt
