// The lines of an initialization file, with the lookups and edits the profile services make on them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relaypad::core {

// "[Section]" lines open sections, "key=value" lines below them hold keys; names compare without regard to
// ASCII case, and the first section and key of a name count. Every other line is kept as it stands, with its own
// line break.
class ProfileText {
 public:
  // The file's bytes, BOMs at the start skipped: UTF-8, or Shift-JIS when they are not UTF-8 as a whole. Where
  // they are neither as a whole, each line is read as what it is, and a line that is neither is read with its
  // bytes kept to be written back unchanged. LF ends a line, with every CR just before it. Lines added get the
  // break of the first line, or `newTextLineBreak` in a text that has none.
  static ProfileText FromBytes(std::string_view bytes, std::string_view newTextLineBreak = "\n");

  // The key's value with surrounding blanks removed; nullopt when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // Replaces the key's value, or adds the key at the end of its section, or the section at the end of the text.
  // False, changing nothing, when the names or the value cannot stand in a line: a line break or text that is not
  // UTF-8 anywhere, a "]" in the section, a key that would not read back as itself (empty, holding "=", with
  // blanks around it, starting with ";" or "[").
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // UTF-8, but for the lines kept as bytes; each line with its own break, a last one without with the text's.
  std::string ToBytes() const;

  // One line as read (public only for the lookups beside the class).
  struct StoredLine {
    std::string text;                  // UTF-8, as the line reads
    std::string end;                   // its break as read; empty for a last line without one
    std::optional<std::string> bytes;  // a line neither UTF-8 nor Shift-JIS, as it came
  };

 private:
  std::vector<StoredLine> lines_;
  std::string lineBreak_;  // for lines added and a last line without a break
};

}  // namespace relaypad::core
