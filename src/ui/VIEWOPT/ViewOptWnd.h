// The view options dialog; OK applies the toolbar and history visibility at once.
#pragma once

#include "core/Options.h"
#include "platform/Platform.h"

namespace relaypad::ui {

class MdiMainWnd;
class MainWnd;

void ShowViewOptWnd(platform::Forms& forms, core::Options& options, MdiMainWnd& frame, MainWnd& main);

}  // namespace relaypad::ui
