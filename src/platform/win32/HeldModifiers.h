// Modifier keys the user holds while RelayPad types: released for the typing, since a held Ctrl would turn the
// typed text into commands, and pressed again afterwards for the keys the user still holds.
//
// Once RelayPad has released a key, the key state shows it up whether or not the user still holds it; the user
// letting go changes nothing there. A low-level keyboard hook sees that release, told from RelayPad's own
// events by their mark (kOwnInput), so a key the user let go of meanwhile is not pressed again (it would stay
// down, and the user's next text would come out shifted).
#pragma once

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/KeyInputs.h"

namespace relaypad::platform::win32 {

class HeldModifiers {
 public:
  // Releases every modifier key held now through `send` (which must outlive this object); throws
  // PlatformError when it cannot.
  explicit HeldModifiers(const InputSink& send);
  // Presses again each released key that the user did not let go of and that is not down again already.
  ~HeldModifiers();
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  static constexpr std::size_t kCount = 8;

  bool Watch();
  void StopWatch();
  static LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM event);

  const InputSink& send_;
  std::vector<WORD> released_;
  // Per modifier key: released by someone other than RelayPad since the watch began.
  std::array<std::atomic<bool>, kCount> letGo_{};
  std::atomic<bool> caughtUp_ = false;
  DWORD watchThread_ = 0;
  std::thread watch_;
};

}  // namespace relaypad::platform::win32
