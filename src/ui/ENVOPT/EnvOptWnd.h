// The environment options dialog: the two history sizes and the transfer request characters.
#pragma once

#include "core/Options.h"
#include "platform/Platform.h"

namespace relaypad::ui {

// Shows the dialog modally; OK validates both sizes, trims both history lists to them and takes the request
// characters without their leading blanks.
void ShowEnvOptWnd(platform::Forms& forms, core::Options& options, const platform::Form& frame,
                   platform::Control& transferHistory, platform::Control& clipHistory);

}  // namespace relaypad::ui
