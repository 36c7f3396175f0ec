/*
 * Loads and parses the whole file anew on every call, so nothing read is kept between calls. A
 * read looks up one key in the parsed text; a write changes that text in memory and then replaces
 * the file with it.
 */
#include "core/ProfileFile.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "core/FileReplace.h"
#include "core/ProfileText.h"
#include "platform/Cp932.h"

namespace relaypad::core {

namespace fs = std::filesystem;

namespace {

// What the program can see of a stored value, as through the services' 256-byte buffer.
constexpr std::size_t kMaxValueBytes = 255;
// A settings file holds a few hundred bytes; anything far larger is not one and is neither read nor replaced.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Missing and Unreadable stay apart because a write may create a missing file but must not replace
// one whose content it could not load.
struct FileBytes {
  enum class Status { Missing, Read, Unreadable };
  Status status = Status::Missing;
  std::string bytes;
};

FileBytes ReadFileBytes(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return {};
  if (error || status.type() != fs::file_type::regular) return {FileBytes::Status::Unreadable, {}};

  std::ifstream in(path, std::ios::binary);
  if (!in) return {FileBytes::Status::Unreadable, {}};
  std::string bytes;
  char chunk[16 * 1024];
  // The last read comes up short and fails the stream, so gcount still collects its bytes: a
  // 20000-byte file arrives as 16384, then 3616.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) return {FileBytes::Status::Unreadable, {}};
  }
  if (in.bad()) return {FileBytes::Status::Unreadable, {}};
  return {FileBytes::Status::Read, std::move(bytes)};
}

}  // namespace

ProfileFile::ProfileFile(fs::path path) : path_(std::move(path)) {}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const FileBytes file = ReadFileBytes(path_);
  std::optional<std::string> value;
  if (file.status == FileBytes::Status::Read) value = ProfileText::FromBytes(file.bytes).Find(section, key);
  // The limit applies to the default as well as to a stored value.
  return std::string(platform::CutToCp932Bytes(value ? *value : defaultValue, kMaxValueBytes));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  return WriteStrings(section, {{std::string(key), std::string(value)}});
}

bool ProfileFile::WriteStrings(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  const FileBytes file = ReadFileBytes(path_);
  if (file.status == FileBytes::Status::Unreadable) return false;
  // A missing file has no bytes, so it starts as an empty text with the system's line break.
  ProfileText text = ProfileText::FromBytes(file.bytes, kNewFileLineBreak);
  bool allSet = true;
  bool anySet = false;
  for (const auto& [key, value] : values) {
    const bool set = text.Set(section, key, value);
    allSet &= set;
    anySet |= set;
  }
  // When no value was accepted, or the list is empty, the file is not touched.
  if (!anySet) return false;
  return ReplaceFileAtomically(path_, text.ToBytes()) && allSet;
}

}  // namespace relaypad::core
