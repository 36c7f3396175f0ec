// Watching the clipboard: every new text enters the clipboard history (and, while running, the edit box);
// a copied request character delivers the edit text into the active window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Engine.h"

namespace relaypad::engine {

class ClipboardWatch {
 public:
  explicit ClipboardWatch(Engine& engine) : engine_(engine) {}

  // The first idle task: handles the clipboard's text when it differs from the text seen last.
  void PollClipboard();
  // True when the text was a request and the edit operand has been delivered into the active window.
  bool HandleTransferRequest(std::string_view text);

  // On while a failure has been reported and no pass has completed since: a failure that repeats on every
  // pass is reported once.
  bool ClipErrorShown() const { return ClipErrorShown_; }

 private:
  bool IsTransferRequest(std::string_view text) const;
  void TakeNewText(std::string_view text);

  Engine& engine_;
  bool ClipErrorShown_ = false;
  std::optional<std::uint64_t> seenChanges_;  // the clipboard's change count at the last pass that read it
};

}  // namespace relaypad::engine
