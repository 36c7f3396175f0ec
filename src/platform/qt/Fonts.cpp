/*
 * Builds a font by overriding only what the design names, and reads a font's size back in points.
 * An empty answer from AvailableFamily leaves the base's family in place.
 */
#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace relaypad::platform::qt {
namespace {

// The wanted face wins, then the first installed one in list order.
QString AvailableFamily(const QString& wanted) {
  if (QFontDatabase::hasFamily(wanted)) return wanted;
  static const QStringList kJapaneseFaces = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                                             QStringLiteral("Noto Sans Mono CJK JP"),
                                             QStringLiteral("Noto Sans CJK JP")};
  for (const QString& face : kJapaneseFaces) {
    if (QFontDatabase::hasFamily(face)) return face;
  }
  return {};
}

}  // namespace

QFont DesignFont(const QFont& base, const std::string& face, double points) {
  QFont font = base;
  if (!face.empty()) {
    const QString family = AvailableFamily(QString::fromStdString(face));
    if (!family.isEmpty()) font.setFamily(family);
  }
  if (points > 0) font.setPointSizeF(points);
  return font;
}

double PointSizeOf(const QFont& font, int dpi) {
  // Qt reports -1 points for a font sized in pixels; 16 pixels at 96 dpi then give 16 * 72 / 96 =
  // 12.
  if (font.pointSizeF() > 0) return font.pointSizeF();
  constexpr double kPointsPerInch = 72.0;
  return font.pixelSize() * kPointsPerInch / dpi;
}

}  // namespace relaypad::platform::qt
