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

void Runtime::Run(const std::function<void()>& body) {
  std::exception_ptr outer = std::exchange(pending_, nullptr);
  try {
    body();
  } catch (...) {
    pending_ = outer;
    throw;
  }
  if (std::exception_ptr raised = std::exchange(pending_, outer)) std::rethrow_exception(raised);
}

void Runtime::CallKeyPress(const std::function<void()>& handler, bool shift) {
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
