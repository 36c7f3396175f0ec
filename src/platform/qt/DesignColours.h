// The design's colours, where the desktop's palette lets them read well.
//
// Under a light palette a form is light grey and a field may be white, as designed, each with black text of
// its own (the palette's text colours were chosen for its own backgrounds). Under a palette with light text on
// dark (a dark or a high-contrast theme) the desktop's colours are kept throughout: painting the design's
// grey there would put the theme's light text on it, and leave the window half one theme and half the other.
#pragma once

class QPalette;
class QWidget;

namespace relaypad::platform::qt {

// Whether the palette puts light text on dark backgrounds.
bool IsLightOnDark(const QPalette& palette);

// A form's client area, whose controls inherit its colours.
void PaintDesignGrey(QWidget& client);
// A field designed on white.
void PaintWhiteField(QWidget& field);

}  // namespace relaypad::platform::qt
