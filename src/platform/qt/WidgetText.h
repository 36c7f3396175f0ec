// Texts as they cross between the engine and Qt widgets.
#pragma once

#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace relaypad::platform::qt {

// The most a multi-line box, a field or a list entry takes: beyond it SetText and friends throw TextTooLarge.
inline constexpr std::size_t kTextCapacityBytes = 64u << 20;

// Throws TextTooLarge when a text of that many UTF-8 bytes exceeds kTextCapacityBytes.
void CheckTextCapacity(std::size_t utf8Bytes);

// An engine text (CR LF line breaks) as a widget holds it (LF), and back.
QString ToWidgetText(std::string_view engineText);
std::string FromWidgetText(const QString& widgetText);
// Qt keeps soft line breaks and block ends as their own characters; a widget's text has "\n" for both.
QString WithNewlines(QString text);

// A caption with its access-key marks removed, as shown where Qt would print the "&" itself.
QString WithoutMnemonics(const QString& caption);
// A window title that Qt shows as it is: "[*]" would otherwise be taken for the modified-document mark.
QString LiteralWindowTitle(const QString& title);

Rect ToRect(const QRect& rect);
QRect ToQRect(const Rect& rect);

}  // namespace relaypad::platform::qt
