// How a field or a list entry shows an engine text on one line: its beginning only, so that Qt never lays out
// megabytes, while the text itself stays whole in the engine's form.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace relaypad::platform::qt {

// Wider than any screen shows in a field.
inline constexpr qsizetype kShownCharacters = 1000;
// How far typing may lengthen a field's beginning before the field shows it anew (which ends its undo history).
inline constexpr qsizetype kEditedShownCharacters = 2 * kShownCharacters;

struct ShownText {
  QString text;  // the widget form (LF line breaks) of the beginning, then an ellipsis when cut
  // The engine text's byte offset of each shown UTF-16 position up to the end of the beginning (the ellipsis
  // excluded): one more than the beginning has.
  std::vector<qsizetype> offsets;

  bool Cut() const { return text.size() >= static_cast<qsizetype>(offsets.size()); }
  // The engine text's offset of a position in `text`; the place after the ellipsis stands for the text's end.
  qsizetype EngineOffset(qsizetype position, qsizetype engineSize) const;
};

// The engine text (well-formed UTF-8, CR LF line breaks) by at most `limit` UTF-16 units; never half of a
// surrogate pair.
ShownText ShowText(const QByteArray& engineText, qsizetype limit = kShownCharacters);

// The whole engine text after the shown form `before` of `engineText` became `after` in the widget: what was
// left unchanged at both ends keeps its exact bytes, the ellipsis stands for the hidden rest.
QByteArray EditedText(const QByteArray& engineText, const ShownText& before, const QString& after);

}  // namespace relaypad::platform::qt
