// Window states of top-level windows between Qt and the platform interface.
#pragma once

#include <QWidget>

#include "platform/Platform.h"

namespace relaypad::platform::qt {

WindowState StateOf(const QWidget& window);
// Applies the state; a window not shown yet takes it when it is shown.
void ApplyState(QWidget& window, WindowState state);

}  // namespace relaypad::platform::qt
