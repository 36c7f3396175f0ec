// What the shutdown writes to the settings file, and the last known copy of it for an end without a shutdown.
#pragma once

#include <mutex>
#include <optional>

#include "core/MainPos.h"
#include "core/Options.h"
#include "core/ProfileFile.h"

namespace relaypad::core {

struct ExitSettings {
  Options options;
  // The frame's position; nullopt while the frame is minimized or maximized, which leaves the stored one.
  std::optional<TwipsGeometry> position;
};

// "MainPos" of section "Window", as an earlier run's shutdown stored it; nullopt when missing or unreadable.
std::optional<TwipsGeometry> ReadMainPos(const ProfileFile& file);
// Writes "MainPos" to section "Window"; false when it could not be written.
bool WriteMainPos(ProfileFile& file, const TwipsGeometry& position);
// The options, then the position when there is one; false when a write failed.
bool WriteExitSettings(ProfileFile& file, const ExitSettings& settings);

// Noted after every pass on the program's thread; written from whichever thread sees the window system go,
// when the process ends without its shutdown.
class LastKnownSettings {
 public:
  explicit LastKnownSettings(ProfileFile file) : file_(std::move(file)) {}
  LastKnownSettings(const LastKnownSettings&) = delete;
  LastKnownSettings& operator=(const LastKnownSettings&) = delete;

  void Note(const ExitSettings& settings);
  // The shutdown wrote the settings itself; nothing is left for Write.
  void Forget();
  // Writes what was noted last; true when there was nothing to write.
  bool Write();

 private:
  std::mutex lock_;
  std::optional<ExitSettings> noted_;
  ProfileFile file_;
};

}  // namespace relaypad::core
