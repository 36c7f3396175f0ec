#include "engine/Messages.h"

namespace relaypad::engine {

void ReportFailure(platform::Forms& forms, std::string_view message) {
  forms.Beep();
  forms.MessageBox(message);
}

}  // namespace relaypad::engine
