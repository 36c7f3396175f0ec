// The program's icon: a 32 x 32 picture in the 16 colours of the classic palette.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace relaypad::platform::qt {

QPixmap ProgramIconPixmap();
QIcon ProgramIcon();

}  // namespace relaypad::platform::qt
