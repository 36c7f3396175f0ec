/*
 * Settles a key press by its key code first, for Enter and Tab, and reads the event's text just
 * for the keys left over.
 */
#include "platform/qt/TypedCharacter.h"

#include <QKeyEvent>

namespace relaypad::platform::qt {

std::optional<int> TypedCharacter(const QKeyEvent& event) {
  constexpr int kEnter = 13;
  constexpr int kLineFeed = 10;
  constexpr char32_t kDelete = 0x7f;

  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return (modifiers & Qt::ControlModifier) ? kLineFeed : kEnter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    default:
      break;
  }
  // Going through UCS-4 joins a surrogate pair, so a character beyond U+FFFF comes back as one
  // whole number.
  const QList<uint> codePoints = event.text().toUcs4();
  if (codePoints.isEmpty() || codePoints.front() == kDelete) return std::nullopt;
  return static_cast<int>(codePoints.front());
}

}  // namespace relaypad::platform::qt
