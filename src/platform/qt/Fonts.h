// Fonts named by designs, on a desktop that may lack them.
#pragma once

#include <QFont>
#include <string>

namespace relaypad::platform::qt {

// `base` with the design's face (or a Japanese-capable stand-in when the desktop lacks it) and point size;
// an empty face or a size of 0 keeps the base's.
QFont DesignFont(const QFont& base, const std::string& face, double points);

// The point size of a font, also when it was given in pixels.
double PointSizeOf(const QFont& font, int dpi);

}  // namespace relaypad::platform::qt
