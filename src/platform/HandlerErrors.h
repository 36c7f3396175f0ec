// Carries an event handler's exception across a toolkit's event delivery, which no exception may cross, to the
// platform call the delivery ran in.
#pragma once

#include <exception>
#include <functional>
#include <vector>

namespace relaypad::platform {

class HandlerErrors {
 public:
  // Runs an event handler for the toolkit: the handler's exception is noted for the innermost Run in progress
  // when it is that Run's first, and dropped otherwise.
  void Call(const std::function<void()>& handler);
  // Runs a platform call in which the toolkit may deliver events; once it has returned, throws the first
  // exception a handler noted for it. The body's own exception goes first, and the handlers' are dropped.
  void Run(const std::function<void()>& body);

 private:
  // One slot for each Run in progress, the innermost last. The first is for handlers that the toolkit runs
  // outside every Run (while a window is made, say): no caller waits for those, so their errors are dropped.
  std::vector<std::exception_ptr> slots_ = std::vector<std::exception_ptr>(1);
};

}  // namespace relaypad::platform
