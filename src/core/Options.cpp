#include "core/Options.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/NumberReading.h"
#include "core/ProfileFile.h"

namespace relaypad::core {

namespace {

constexpr std::string_view kSection = "Option";
constexpr std::string_view kOn = "Yes";
constexpr std::string_view kOff = "No";
constexpr std::string_view kDefaultCapacity = "8";
constexpr std::string_view kDefaultSendTextKey = "<＜";

// The keys in the order they are read and written.
struct FlagKey {
  std::string_view name;
  bool Options::*field;
};
constexpr FlagKey kFlags[] = {
    {"Top", &Options::Top},
    {"TransWnd", &Options::TransWnd},
    {"ClrText", &Options::ClrText},
    {"AutoActive", &Options::AutoActive},
    {"AutoDeactive", &Options::AutoDeactive},
    {"SendByClip", &Options::SendByClip},
    {"ViewToolBar", &Options::ViewToolBar},
    {"ViewHistory", &Options::ViewHistory},
    {"ViewClip", &Options::ViewClip},
};

struct CapacityKey {
  std::string_view name;
  std::int16_t Options::*field;
};
constexpr CapacityKey kCapacities[] = {
    {"HistoryNo", &Options::HistoryNo},
    {"ClipHistoryNo", &Options::ClipHistoryNo},
};

constexpr std::string_view kSendTextKey = "SendTextKey";

}  // namespace

Options ReadOptions(const ProfileFile& file) {
  Options options;
  for (const FlagKey& flag : kFlags) {
    options.*flag.field = file.GetString(kSection, flag.name, kOn) == kOn;
  }
  for (const CapacityKey& capacity : kCapacities) {
    // A hand-written value past the 16-bit range becomes the nearest one the history can be given.
    options.*capacity.field =
        RoundToInt16Clamped(ReadLeadingNumber(file.GetString(kSection, capacity.name, kDefaultCapacity)));
  }
  options.SendTextKey = file.GetString(kSection, kSendTextKey, kDefaultSendTextKey);
  return options;
}

bool WriteOptions(ProfileFile& file, const Options& options) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const FlagKey& flag : kFlags) {
    values.emplace_back(flag.name, options.*flag.field ? kOn : kOff);
  }
  for (const CapacityKey& capacity : kCapacities) {
    values.emplace_back(capacity.name, PrintNumber(options.*capacity.field));
  }
  values.emplace_back(kSendTextKey, options.SendTextKey);
  // One replacement of the file for all twelve: a run ended in the middle leaves the old options or the new.
  return file.WriteStrings(kSection, values);
}

}  // namespace relaypad::core
