/*
 * Decoding rests on one step function that reads a single code point, or one ill-formed sequence,
 * and tells how many bytes it took. Validation, sanitizing, decoding and counting walk the text by
 * adding that length to their position, so they agree on where each sequence ends. Encoding is
 * separate and writes one code point at a time.
 */
#include "platform/Utf8.h"

#include "platform/Utf8Step.h"

namespace relaypad::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

template <typename Visit>
void ForEachStep(std::string_view bytes, Visit visit) {
  for (std::size_t position = 0; position < bytes.size();) {
    const Utf8Step step = DecodeUtf8Step(bytes, position);
    visit(step, position);
    position += step.length;
  }
}

}  // namespace

// `position` must lie inside `bytes`, since the lead byte is read unchecked. The returned length
// is at least 1 even for bad input, which is what lets the callers' loops end.
Utf8Step DecodeUtf8Step(std::string_view bytes, std::size_t position) {
  const auto byteAt = [&](std::size_t offset) { return static_cast<unsigned char>(bytes[position + offset]); };
  const unsigned char lead = byteAt(0);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t codePoint = 0;
  // The second byte's range excludes overlongs (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence; each is consumed
    // alone.
    return {kReplacement, 1, false};
  }

  for (std::size_t offset = 1; offset < length; ++offset) {
    // The bounds test comes first so that a sequence cut off by the end of the text is never read
    // past it.
    const bool inRange =
        position + offset < bytes.size() &&
        (offset == 1 ? IsContinuation(byteAt(offset), secondLow, secondHigh) : IsContinuation(byteAt(offset)));
    // Only the bytes accepted so far are consumed; the offending one is decoded afresh as a
    // possible lead. E3 81 41 gives one U+FFFD of length 2, then "A".
    if (!inRange) return {kReplacement, offset, false};
    // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
    codePoint = (codePoint << 6) | (byteAt(offset) & 0x3F);
  }
  return {codePoint, length, true};
}

bool IsValidUtf8(std::string_view bytes) {
  // Has its own loop because ForEachStep cannot stop at the first bad sequence.
  for (std::size_t position = 0; position < bytes.size();) {
    const Utf8Step step = DecodeUtf8Step(bytes, position);
    if (!step.valid) return false;
    position += step.length;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  ForEachStep(bytes, [&](const Utf8Step& step, std::size_t position) {
    if (step.valid) {
      out.append(bytes.substr(position, step.length));
    } else {
      AppendUtf8(out, kReplacement);
    }
  });
  return out;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  // No step yields more than one code point per byte, so this reservation suffices.
  out.reserve(utf8.size());
  ForEachStep(utf8, [&](const Utf8Step& step, std::size_t) { out.push_back(step.codePoint); });
  return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  // Surrogates and values past U+10FFFF are replaced before encoding, so what is appended is
  // well-formed.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
  const auto put = [&](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    // The lead byte takes the high bits and the next the low six: U+00E9 becomes C3 A9.
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::size_t CharCount(std::string_view utf8) {
  std::size_t count = 0;
  ForEachStep(utf8, [&](const Utf8Step&, std::size_t) { ++count; });
  return count;
}

}  // namespace relaypad::platform
