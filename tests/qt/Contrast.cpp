/*
 * Measures text contrast in a rendered image. Channels are made linear and weighted into a
 * luminance, two luminances give a ratio, and the pixel with the highest ratio to the area's
 * commonest colour decides.
 */
#include "Contrast.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace relaypad::platform::qt::test {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white has luminance 1 and black 0.
double RelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BackgroundOf(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  // Clipped, because pixel() needs coordinates inside the image. With nothing left, the background
  // is black.
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb common = 0;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // Of equally common colours, the first in the hash's unspecified order wins.
    if (it.value() > most) {
      most = it.value();
      common = it.key();
    }
  }
  return QColor::fromRgb(common);
}

double TextContrast(const QImage& image, const QRect& area) {
  const QColor background = BackgroundOf(image, area);
  const QRect inside = area & image.rect();
  double best = 1;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      best = std::max(best, ContrastRatio(QColor::fromRgb(image.pixel(x, y)), background));
    }
  }
  return best;
}

}  // namespace relaypad::platform::qt::test
