#include "platform/qt/TextMetrics.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace relaypad::platform::qt {
namespace {

// A line of the text laid out as drawn: characters the font lacks come from fallback fonts, often taller ones.
struct LineBox {
  double height;
  double ascent;
};

LineBox LaidOutLine(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const QFontMetricsF metrics(font);
  if (!line.isValid()) return {metrics.height(), metrics.ascent()};
  return {std::max(line.height(), metrics.height()), std::max(line.ascent(), metrics.ascent())};
}

}  // namespace

int LabelLineHeight(const QLabel& label) {
  QString shown = label.text();
  if (label.buddy() != nullptr) {
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  }
  const LineBox line = LaidOutLine(shown, label.font());
  const QFontMetricsF metrics(label.font());
  const double underlineBottom = line.ascent + metrics.underlinePos() + metrics.lineWidth() + 1;
  const QMargins margins = label.contentsMargins();
  return static_cast<int>(std::ceil(std::max(line.height, underlineBottom))) + margins.top() + margins.bottom() +
         2 * label.margin();
}

int EditLinesHeight(const QPlainTextEdit& edit, int lines) {
  // Latin with ascenders and descenders, kanji and half-width katakana: the texts the box holds.
  const LineBox line = LaidOutLine(QStringLiteral("Ágj転ｸ"), edit.font());
  const QMargins margins = edit.contentsMargins();
  const double documentMargin = edit.document()->documentMargin();
  return static_cast<int>(std::ceil(lines * line.height + 2 * documentMargin)) + margins.top() + margins.bottom();
}

}  // namespace relaypad::platform::qt
