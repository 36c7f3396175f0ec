/*
 * Moves the options and the frame's position between memory and the settings file. The program's
 * thread notes a copy under a lock; Write takes that copy and stores it through the same function
 * a direct caller uses.
 */
#include "core/ExitSettings.h"

namespace relaypad::core {
namespace {

constexpr char kWindowSection[] = "Window";
constexpr char kMainPosKey[] = "MainPos";

}  // namespace

std::optional<TwipsGeometry> ReadMainPos(const ProfileFile& file) {
  return ParseMainPos(file.GetString(kWindowSection, kMainPosKey, ""));
}

bool WriteMainPos(ProfileFile& file, const TwipsGeometry& position) {
  return file.WriteString(kWindowSection, kMainPosKey, FormatMainPos(position));
}

bool WriteExitSettings(ProfileFile& file, const ExitSettings& settings) {
  // Both are tried: a failed options write must not cost the position too.
  const bool options = WriteOptions(file, settings.options);
  // With no position the second write counts as done, and the stored one stays.
  const bool position = !settings.position || WriteMainPos(file, *settings.position);
  return options && position;
}

void LastKnownSettings::Note(const ExitSettings& settings) {
  const std::lock_guard hold(lock_);
  noted_ = settings;
}

void LastKnownSettings::Forget() {
  const std::lock_guard hold(lock_);
  noted_.reset();
}

bool LastKnownSettings::Write() {
  std::optional<ExitSettings> settings;
  {
    // The lock covers only the copy, so Note and Forget never wait for the file.
    const std::lock_guard hold(lock_);
    settings = noted_;
  }
  return !settings || WriteExitSettings(file_, *settings);
}

}  // namespace relaypad::core
