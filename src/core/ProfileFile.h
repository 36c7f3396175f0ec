// The settings file: an initialization file read and written key by key.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace relaypad::core {

class ProfileFile {
 public:
  explicit ProfileFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }

  // The stored value of the key, at most 255 bytes of it (Japanese code page); `defaultValue` only when the
  // file, the section or the key is missing. A key present with nothing after "=" gives "".
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Stores the value, creating the file's folder, the file, the section and the key as needed and keeping every
  // other line; the file is replaced atomically. False when it could not be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Stores every value as WriteString does, with one replacement of the file for all of them, so that an end
  // in the middle leaves the old file or the new one. False when the file or one of the values could not be
  // written (the others are written all the same).
  bool WriteStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);

 private:
  std::filesystem::path path_;
};

}  // namespace relaypad::core
