#include "platform/qt/TextMetrics.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace relaypad::platform::qt {

int LabelLineHeight(const QLabel& label) {
  // Laid out as drawn: characters the label's font lacks come from fallback fonts, often taller ones.
  QString shown = label.text();
  if (label.buddy() != nullptr)
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  QTextLayout layout(shown, label.font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const QFontMetricsF metrics(label.font());
  const double lineHeight = line.isValid() ? line.height() : metrics.height();
  const double ascent = line.isValid() ? line.ascent() : metrics.ascent();
  const double underlineBottom = ascent + metrics.underlinePos() + metrics.lineWidth() + 1;
  const QMargins margins = label.contentsMargins();
  return static_cast<int>(std::ceil(std::max(lineHeight, underlineBottom))) + margins.top() + margins.bottom() +
         2 * label.margin();
}

int EditLinesHeight(const QPlainTextEdit& edit, int lines) {
  const QFontMetrics metrics(edit.font());
  const QMargins margins = edit.contentsMargins();
  const double documentMargin = edit.document()->documentMargin();
  return lines * metrics.lineSpacing() + static_cast<int>(std::ceil(2 * documentMargin)) + margins.top() +
         margins.bottom();
}

}  // namespace relaypad::platform::qt
