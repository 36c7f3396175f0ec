/*
 * Guards each step of a form's life with flags that are set before a handler runs, because
 * handlers may call back in.
 */
#include "platform/FormLifecycle.h"

namespace relaypad::platform {

bool FormLifecycle::Load() {
  if (!loaded_ && !closed_) {
    loaded_ = true;
    call_(on_.Load);
  }
  return !closed_ && !closing_;
}

void FormLifecycle::Report(const FormGeometry& now) {
  if (!shown_ || closing_ || forgotten_ || reported_ == now) return;
  // Stored before the call, so a handler that causes the same report again stops at the
  // comparison.
  reported_ = now;
  call_(on_.Resize);
}

void FormLifecycle::Close(const std::function<void()>& closeChildren, const std::function<void()>& hide) {
  if (closing_ || closed_ || forgotten_) return;
  closing_ = true;
  if (closeChildren) closeChildren();
  if (loaded_) call_(on_.Unload);
  closed_ = true;
  closing_ = false;
  if (shown_) {
    shown_ = false;
    reported_.reset();
    if (hide) hide();
  }
}

}  // namespace relaypad::platform
