/*
 * Converts texts and rectangles between the engine's conventions and Qt's. The conversions do not
 * check sizes themselves, so a caller that needs the limit calls CheckTextCapacity as well.
 */
#include "platform/qt/WidgetText.h"

#include "platform/LineBreaks.h"

namespace relaypad::platform::qt {

void CheckTextCapacity(std::size_t utf8Bytes) {
  if (utf8Bytes > kTextCapacityBytes) throw TextTooLarge();
}

QString ToWidgetText(std::string_view engineText) {
  const std::string desktop = ToDesktopLineBreaks(engineText);
  return QString::fromUtf8(desktop.data(), static_cast<qsizetype>(desktop.size()));
}

std::string FromWidgetText(const QString& widgetText) { return ToEngineLineBreaks(widgetText.toStdString()); }

QString WithNewlines(QString text) {
  return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

QString WithoutMnemonics(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // A lone "&" at the very end has nothing after it to mark and is kept.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // "&&" shows one "&", "&X" shows "X"
    shown += caption[i];
  }
  return shown;
}

QString LiteralWindowTitle(const QString& title) {
  QString literal = title;
  return literal.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// Right and bottom are exclusive here: x 10 and width 5 give 15, where QRect::right() would give
// 14.
Rect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()}; }

QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

}  // namespace relaypad::platform::qt
