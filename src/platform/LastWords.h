// What must still be done when the window system is lost and the process ends at once, without unwinding: the
// program sets it, and the backend that notices the loss (from whichever thread) says it just before the end.
#pragma once

#include <functional>

namespace relaypad::platform {

// Replaces what is said; an empty function says nothing. The words must not touch the window system.
void SetLastWords(std::function<void()> words);
// Runs the words at most once in the process; a second caller waits until the first is done. Also said by
// exit(), which a toolkit calls when it loses its own connection.
void SayLastWords() noexcept;

}  // namespace relaypad::platform
