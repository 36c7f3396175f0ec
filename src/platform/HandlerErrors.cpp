/*
 * Keeps a stack of exception slots: Run pushes one, and Call fills the innermost.
 */
#include "platform/HandlerErrors.h"

#include <utility>

namespace relaypad::platform {

void HandlerErrors::Call(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    // Fetched only after the handler, since a Run nested in it may have grown the vector and moved
    // its slots.
    std::exception_ptr& slot = slots_.back();
    if (!slot) slot = std::current_exception();
  }
}

void HandlerErrors::Run(const std::function<void()>& body) {
  slots_.emplace_back();
  try {
    body();
  } catch (...) {
    slots_.pop_back();
    throw;
  }
  const std::exception_ptr noted = std::move(slots_.back());
  slots_.pop_back();
  if (noted) std::rethrow_exception(noted);
}

}  // namespace relaypad::platform
