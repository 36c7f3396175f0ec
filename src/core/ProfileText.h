// The lines of an initialization file, with the lookups and edits the profile services make on them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relaypad::core {

// "[Section]" lines open sections, "key=value" lines below them hold keys; names compare without regard to
// ASCII case, and the first section and key of a name count. Every other line is kept as it stands.
class ProfileText {
 public:
  // The file's bytes: UTF-8 (BOMs at the start skipped), or Shift-JIS when they are not UTF-8; LF line ends, every
  // CR just before one belonging to it.
  static ProfileText FromBytes(std::string_view bytes);

  // The key's value with surrounding blanks removed; nullopt when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // Replaces the key's value, or adds the key at the end of its section, or the section at the end of the text.
  // False, changing nothing, when the names or the value cannot stand in a line: a line break or text that is not
  // UTF-8 anywhere, a "]" in the section, a key that would not read back as itself (empty, holding "=", with
  // blanks around it, starting with ";" or "[").
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // UTF-8 with LF line ends.
  std::string ToBytes() const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace relaypad::core
