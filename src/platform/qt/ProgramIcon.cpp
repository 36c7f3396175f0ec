#include "platform/qt/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace relaypad::platform::qt {

QPixmap ProgramIconPixmap() {
  // A sheet of text with an arrow carrying it to the right: the picture of relaying a text.
  const QColor black(0, 0, 0), navy(0, 0, 128), grey(128, 128, 128), red(255, 0, 0), yellow(255, 255, 0),
      white(255, 255, 255);
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(black);
  painter.setBrush(white);
  painter.drawRect(3, 2, 18, 26);
  painter.fillRect(5, 27, 18, 2, grey);
  painter.fillRect(21, 4, 2, 25, grey);
  for (int line = 0; line < 6; ++line) painter.fillRect(6, 6 + 4 * line, line % 2 == 0 ? 12 : 9, 2, navy);
  const QPolygon arrow({QPoint(14, 14), QPoint(22, 14), QPoint(22, 9), QPoint(30, 17), QPoint(22, 25),
                        QPoint(22, 20), QPoint(14, 20)});
  painter.setBrush(red);
  painter.drawPolygon(arrow);
  painter.fillRect(16, 16, 6, 2, yellow);
  painter.end();
  return QPixmap::fromImage(image);
}

QIcon ProgramIcon() { return QIcon(ProgramIconPixmap()); }

}  // namespace relaypad::platform::qt
