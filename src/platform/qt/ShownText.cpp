/*
 * Cuts an engine text to a short form with a byte offset for each shown position, then carries an
 * edit of that form back into the full bytes. ShowText builds the offsets and EditedText reads
 * them through EngineOffset, so both must be given the same engine text.
 */
#include "platform/qt/ShownText.h"

#include <algorithm>
#include <string_view>

#include "platform/Utf8Step.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {

qsizetype ShownText::EngineOffset(qsizetype position, qsizetype engineSize) const {
  return position < static_cast<qsizetype>(offsets.size()) ? offsets[static_cast<std::size_t>(position)]
                                                           : engineSize;
}

ShownText ShowText(const QByteArray& engineText, qsizetype limit) {
  const std::string_view bytes(engineText.constData(), static_cast<std::size_t>(engineText.size()));
  ShownText shown;
  shown.offsets.push_back(0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The two bytes become one unit: "a", CR LF, "b" gives the offsets 0, 1, 3, 4.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      if (shown.text.size() + 1 > limit) break;
      shown.text += u'\n';
      at += 2;
    } else {
      const Utf8Step step = DecodeUtf8Step(bytes, at);
      const bool pair = QChar::requiresSurrogates(step.codePoint);
      if (shown.text.size() + (pair ? 2 : 1) > limit) break;
      if (pair) {
        shown.text += QChar(QChar::highSurrogate(step.codePoint));
        shown.offsets.push_back(static_cast<qsizetype>(at));  // within the pair: where the character starts
        shown.text += QChar(QChar::lowSurrogate(step.codePoint));
      } else {
        shown.text += QChar(static_cast<char16_t>(step.codePoint));
      }
      at += step.length;
    }
    shown.offsets.push_back(static_cast<qsizetype>(at));
  }
  if (at < bytes.size()) shown.text += QChar(0x2026);
  return shown;
}

QByteArray EditedText(const QByteArray& engineText, const ShownText& before, const QString& after) {
  const QString& old = before.text;
  const qsizetype common = std::min(old.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < common && old[prefix] == after[prefix]) ++prefix;
  // Two characters can share a high surrogate and differ in the low one; stepping back replaces
  // the pair whole.
  if (prefix > 0 && old[prefix - 1].isHighSurrogate()) --prefix;
  // Bounded by what the prefix left, so the two runs never overlap: "aa" to "aaa" gives prefix 2,
  // suffix 0 and inserts one "a".
  qsizetype suffix = 0;
  while (suffix < common - prefix && old[old.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  if (suffix > 0 && old[old.size() - suffix].isLowSurrogate()) --suffix;
  const qsizetype start = before.EngineOffset(prefix, engineText.size());
  // With the ellipsis in the suffix, this stops at or before the cut and the hidden rest stays;
  // with the ellipsis deleted, suffix is 0, this is the engine text's end, and the hidden rest
  // goes too.
  const qsizetype end = before.EngineOffset(old.size() - suffix, engineText.size());
  const std::string inserted = FromWidgetText(after.mid(prefix, after.size() - suffix - prefix));
  QByteArray edited;
  edited.reserve(start + static_cast<qsizetype>(inserted.size()) + engineText.size() - end);
  edited.append(engineText.constData(), start);
  edited.append(inserted.data(), static_cast<qsizetype>(inserted.size()));
  edited.append(engineText.constData() + end, engineText.size() - end);
  return edited;
}

}  // namespace relaypad::platform::qt
