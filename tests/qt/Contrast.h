// How readable a text is in a picture of it, as WCAG 2 measures contrast.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace relaypad::platform::qt::test {

// (L1 + 0.05) / (L2 + 0.05) of the lighter and the darker colour's relative luminance: 1 for equal colours,
// 21 for black on white. Text needs 4.5 to be read.
double ContrastRatio(const QColor& a, const QColor& b);

// The area's background: its most common colour.
QColor BackgroundOf(const QImage& image, const QRect& area);
// The contrast of the text drawn in the area against its background: that of its pixel farthest from the
// background, which for a text lies in a glyph's stroke. 1 when nothing is drawn there.
double TextContrast(const QImage& image, const QRect& area);

}  // namespace relaypad::platform::qt::test
