#include "core/ProfileText.h"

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

struct Line {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  std::string_view name;        // section or key name
  std::string_view value;       // for a key, trimmed
  std::size_t valueOffset = 0;  // for a key, where the text after "=" begins
};

Line Classify(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return {};
    return {Line::Kind::Section, trimmed.substr(1, close - 1), {}, 0};
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view key = TrimBlanks(text.substr(0, equals));
  if (key.empty()) return {};
  return {Line::Kind::Key, key, TrimBlanks(text.substr(equals + 1)), equals + 1};
}

// The first section of the name: the index of its header line and of the line after its last.
struct SectionRange {
  std::size_t header = 0;
  std::size_t end = 0;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& lines, std::string_view section) {
  for (std::size_t header = 0; header < lines.size(); ++header) {
    const Line line = Classify(lines[header]);
    if (line.kind != Line::Kind::Section || !EqualIgnoringAsciiCase(line.name, section)) continue;
    std::size_t end = header + 1;
    while (end < lines.size() && Classify(lines[end]).kind != Line::Kind::Section) ++end;
    return SectionRange{header, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, const SectionRange& range,
                                   std::string_view key) {
  for (std::size_t index = range.header + 1; index < range.end; ++index) {
    const Line line = Classify(lines[index]);
    if (line.kind == Line::Kind::Key && EqualIgnoringAsciiCase(line.name, key)) return index;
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
  const Line read = Classify(line);
  return read.kind == Line::Kind::Key && read.name == key;
}

}  // namespace

ProfileText ProfileText::FromBytes(std::string_view bytes) {
  // Every leading BOM: one left in the text would start the written file and be skipped when it is read again.
  while (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  const std::string text = platform::IsValidUtf8(bytes) ? std::string(bytes) : platform::DecodeShiftJis(bytes);

  ProfileText profile;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    // Every CR before the LF belongs to the line end: a CR kept would be written back as a CR LF end.
    while (line.ends_with('\r')) line.remove_suffix(1);
    profile.lines_.emplace_back(line);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  }
  return profile;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  const auto range = FindSection(lines_, section);
  if (!range) return std::nullopt;
  const auto index = FindKey(lines_, *range, key);
  if (!index) return std::nullopt;
  return std::string(Classify(lines_[*index]).value);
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
    if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back(std::string("[").append(section).append("]"));
    lines_.push_back(KeyLine(key, value));
    return true;
  }
  if (const auto index = FindKey(lines_, *range, key)) {
    std::string& line = lines_[*index];
    line.replace(Classify(line).valueOffset, std::string::npos, value);
    return true;
  }
  // After the section's last non-blank line, so the blank lines before the next section stay there.
  std::size_t insertAt = range->end;
  while (insertAt > range->header + 1 && TrimBlanks(lines_[insertAt - 1]).empty()) --insertAt;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), KeyLine(key, value));
  return true;
}

std::string ProfileText::ToBytes() const {
  std::string bytes;
  for (const std::string& line : lines_) {
    bytes += line;
    bytes += '\n';
  }
  return bytes;
}

}  // namespace relaypad::core
