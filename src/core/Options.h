// The twelve options, their reading from and writing to section "Option" of the settings file.
#pragma once

#include <cstdint>
#include <string>

namespace relaypad::core {

class ProfileFile;

// Names are the settings keys. A new Options is the state before the file is read: flags off,
// capacities 0, no request characters.
struct Options {
  bool Top = false;
  bool TransWnd = false;
  bool ClrText = false;
  bool AutoActive = false;
  bool AutoDeactive = false;
  bool SendByClip = false;
  bool ViewToolBar = false;
  bool ViewHistory = false;
  bool ViewClip = false;
  std::int16_t HistoryNo = 0;
  std::int16_t ClipHistoryNo = 0;
  std::string SendTextKey;
};

// The options from the file; a missing key gives its default (flags on, capacities 8, "<＜").
Options ReadOptions(const ProfileFile& file);
// Writes all twelve keys in their stored forms; false when a write failed.
bool WriteOptions(ProfileFile& file, const Options& options);

}  // namespace relaypad::core
