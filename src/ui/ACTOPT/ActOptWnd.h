// The action options dialog.
#pragma once

#include "core/Options.h"
#include "platform/Platform.h"

namespace relaypad::ui {

// Shows the dialog modally; OK copies its five check boxes into the options.
void ShowActOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame);

}  // namespace relaypad::ui
