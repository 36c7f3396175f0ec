#include "core/ProfileText.h"

#include <algorithm>
#include <utility>

#include "core/TrimBlanks.h"
#include "platform/Cp932.h"
#include "platform/Utf8.h"

namespace relaypad::core {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Parsed {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  std::string_view name;        // section or key name
  std::string_view value;       // for a key, trimmed
  std::size_t valueOffset = 0;  // for a key, where the text after "=" begins
};

Parsed Classify(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return {};
    return {Parsed::Kind::Section, trimmed.substr(1, close - 1), {}, 0};
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view key = TrimBlanks(text.substr(0, equals));
  if (key.empty()) return {};
  return {Parsed::Kind::Key, key, TrimBlanks(text.substr(equals + 1)), equals + 1};
}

// The first section of the name: the index of its header line and of the line after its last.
struct SectionRange {
  std::size_t header = 0;
  std::size_t end = 0;
};

std::optional<SectionRange> FindSection(const std::vector<ProfileText::StoredLine>& lines,
                                        std::string_view section) {
  for (std::size_t header = 0; header < lines.size(); ++header) {
    const Parsed line = Classify(lines[header].text);
    if (line.kind != Parsed::Kind::Section || !EqualIgnoringAsciiCase(line.name, section)) continue;
    std::size_t end = header + 1;
    while (end < lines.size() && Classify(lines[end].text).kind != Parsed::Kind::Section) ++end;
    return SectionRange{header, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<ProfileText::StoredLine>& lines, const SectionRange& range,
                                   std::string_view key) {
  for (std::size_t index = range.header + 1; index < range.end; ++index) {
    const Parsed line = Classify(lines[index].text);
    if (line.kind == Parsed::Kind::Key && EqualIgnoringAsciiCase(line.name, key)) return index;
  }
  return std::nullopt;
}

std::string KeyLine(std::string_view key, std::string_view value) {
  return std::string(key) + "=" + std::string(value);
}

// Whether the key's line reads back as that key: not empty, no "=", no blanks around it, not a comment or a
// section header.
bool ReadsBackAsKey(std::string_view key) {
  const std::string line = KeyLine(key, {});
  const Parsed read = Classify(line);
  return read.kind == Parsed::Kind::Key && read.name == key;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The line as Shift-JIS, and whether every byte of it had a character there.
std::pair<std::string, bool> ReadShiftJis(std::string_view bytes) {
  std::string text = platform::DecodeShiftJis(bytes);
  const bool whole = text.find(kReplacement) == std::string::npos;
  return {std::move(text), whole};
}

}  // namespace

ProfileText ProfileText::FromBytes(std::string_view bytes, std::string_view newTextLineBreak) {
  // Every leading BOM: one left in the text would start the written file and be skipped when it is read again.
  while (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());

  ProfileText profile;
  for (std::string_view rest = bytes; !rest.empty();) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    // Every CR before the LF belongs to the line's break and is kept with it: in the line it would end the value.
    std::string_view cr = line;
    while (line.ends_with('\r')) line.remove_suffix(1);
    cr.remove_prefix(line.size());
    std::string end = newline == std::string_view::npos ? "" : std::string(cr) + "\n";
    profile.lines_.push_back({std::string(line), std::move(end), std::nullopt});
  }

  // A whole file in one encoding is read in it; the lines of a mixed one each in their own, so that lines written
  // as UTF-8 beside a foreign one read back as they were written.
  const bool utf8 = platform::IsValidUtf8(bytes);
  const bool shiftJis =
      !utf8 && std::all_of(profile.lines_.begin(), profile.lines_.end(),
                           [](const StoredLine& line) { return ReadShiftJis(line.text).second; });
  for (StoredLine& line : profile.lines_) {
    if (utf8 || (!shiftJis && platform::IsValidUtf8(line.text))) continue;
    auto [text, whole] = ReadShiftJis(line.text);
    if (!whole) line.bytes = std::move(line.text);
    line.text = std::move(text);
  }

  const std::string_view firstEnd = profile.lines_.empty() ? std::string_view{} : profile.lines_.front().end;
  profile.lineBreak_ = firstEnd.empty() ? newTextLineBreak : firstEnd.size() > 1 ? "\r\n" : "\n";
  return profile;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  const auto range = FindSection(lines_, section);
  if (!range) return std::nullopt;
  const auto index = FindKey(lines_, *range, key);
  if (!index) return std::nullopt;
  return std::string(Classify(lines_[*index].text).value);
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  const auto hasLineBreak = [](std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
  };
  // Text that is not UTF-8 would turn the written file into one read as Shift-JIS.
  if (!platform::IsValidUtf8(section) || !platform::IsValidUtf8(key) || !platform::IsValidUtf8(value)) {
    return false;
  }
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
      section.find(']') != std::string_view::npos || !ReadsBackAsKey(key)) {
    return false;
  }
  const auto range = FindSection(lines_, section);
  if (!range) {
    if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) lines_.emplace_back();
    lines_.push_back({std::string("[").append(section).append("]"), {}, std::nullopt});
    lines_.push_back({KeyLine(key, value), {}, std::nullopt});
    return true;
  }
  if (const auto index = FindKey(lines_, *range, key)) {
    StoredLine& line = lines_[*index];
    line.text.replace(Classify(line.text).valueOffset, std::string::npos, value);
    line.bytes.reset();
    return true;
  }
  // After the section's last non-blank line, so the blank lines before the next section stay there.
  std::size_t insertAt = range->end;
  while (insertAt > range->header + 1 && TrimBlanks(lines_[insertAt - 1].text).empty()) --insertAt;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), {KeyLine(key, value), {}, std::nullopt});
  return true;
}

std::string ProfileText::ToBytes() const {
  std::string bytes;
  for (const StoredLine& line : lines_) {
    bytes += line.bytes ? *line.bytes : line.text;
    bytes += line.end.empty() ? lineBreak_ : line.end;
  }
  return bytes;
}

}  // namespace relaypad::core
