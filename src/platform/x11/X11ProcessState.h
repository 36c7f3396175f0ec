// Whether a local process runs, as the system reports it.
#pragma once

#include <cstdint>

namespace relaypad::platform::x11 {

// True while the process is stopped (a stop signal, a debugger); false when it runs, is unknown or has gone.
bool IsProcessStopped(std::uint64_t pid);
// True once no such process runs: it never was, has been reaped, or has ended and waits to be (a zombie).
bool IsProcessGone(std::uint64_t pid);

}  // namespace relaypad::platform::x11
