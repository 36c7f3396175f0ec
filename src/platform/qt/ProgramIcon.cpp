/*
 * Builds the program's pixmap and icon from one picture in the Qt resources.
 */
#include "platform/qt/ProgramIcon.h"

namespace relaypad::platform::qt {

QPixmap ProgramIconPixmap() { return QPixmap(QStringLiteral(":/icons/relaypad-32.png")); }

QIcon ProgramIcon() { return QIcon(ProgramIconPixmap()); }

}  // namespace relaypad::platform::qt
