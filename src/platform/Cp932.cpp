/*
 * Measures, cuts and decodes text for code page 932. Measuring and cutting walk the UTF-8 one
 * decoded step at a time and share one width rule, so a cut text measures within its limit;
 * decoding goes the other way, through the included double-byte table.
 */
#include "platform/Cp932.h"

#include "platform/Utf8.h"
#include "platform/Utf8Step.h"

namespace relaypad::platform {

namespace {

#include "platform/Cp932Table.inc"

constexpr char32_t kReplacement = 0xFFFD;

// Goes by ranges alone, so a character the table lacks still counts as two.
std::size_t Cp932CharBytes(char32_t codePoint) {
  return codePoint < 0x80 || (codePoint >= 0xFF61 && codePoint <= 0xFF9F) ? 1 : 2;
}

// The table row of a lead byte, or -1 when the byte does not begin a double-byte character.
int LeadRow(unsigned char byte) {
  if (byte >= 0x81 && byte <= 0x9F) return byte - 0x81;
  // These rows follow the first range without a gap: 0x9F gives row 30, 0xE0 row 31.
  if (byte >= 0xE0 && byte <= 0xFC) return byte - 0xE0 + (0x9F - 0x81 + 1);
  return -1;
}

bool IsTrail(unsigned char byte) { return byte >= kCp932TrailFirst && byte <= kCp932TrailLast && byte != 0x7F; }

}  // namespace

std::size_t Cp932ByteCount(std::string_view utf8) {
  std::size_t bytes = 0;
  for (std::size_t position = 0; position < utf8.size();) {
    const Utf8Step step = DecodeUtf8Step(utf8, position);
    bytes += Cp932CharBytes(step.codePoint);
    position += step.length;
  }
  return bytes;
}

std::string_view CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes) {
  std::size_t bytes = 0;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const Utf8Step step = DecodeUtf8Step(utf8, position);
    bytes += Cp932CharBytes(step.codePoint);
    // Tested before `position` moves, so a character that would overflow is left out whole: a
    // limit of 3 keeps one of two kanji.
    if (bytes > maxBytes) break;
    position += step.length;
  }
  return utf8.substr(0, position);
}

std::string DecodeShiftJis(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t position = 0; position < bytes.size(); ++position) {
    const auto byte = static_cast<unsigned char>(bytes[position]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      AppendUtf8(out, 0xFF61 + (byte - 0xA1));
    } else if (const int row = LeadRow(byte); row >= 0 && position + 1 < bytes.size() &&
                                              IsTrail(static_cast<unsigned char>(bytes[position + 1]))) {
      const char16_t unit =
          kCp932DoubleByte[row][static_cast<unsigned char>(bytes[++position]) - kCp932TrailFirst];
      // The trail byte is already consumed here, so an unmapped pair becomes a single U+FFFD.
      AppendUtf8(out, unit != 0 ? unit : kReplacement);
    } else {
      // A lone lead byte gives way to what follows, so one damaged byte does not swallow the next character.
      AppendUtf8(out, kReplacement);
    }
  }
  return out;
}

}  // namespace relaypad::platform
