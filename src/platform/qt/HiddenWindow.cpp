/*
 * Pairs the creation of a parentless widget with its deletion, and makes Exec throw instead of
 * returning.
 */
#include "platform/qt/HiddenWindow.h"

namespace relaypad::platform::qt {

HiddenWindow::HiddenWindow(FormEvents& events, const QRect& design)
    : FormWindow(events), widget_(new QWidget()), outer_(design) {}

HiddenWindow::~HiddenWindow() { delete widget_; }

void HiddenWindow::Exec() { throw PlatformError("a hidden form is never shown"); }

}  // namespace relaypad::platform::qt
