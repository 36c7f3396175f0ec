// Twips (1440 an inch) to pixels and back, at the screen's logical resolution.
#pragma once

namespace relaypad::platform {

// Rounded to the nearest pixel (halves away from zero).
int TwipsToPixels(int twips, int dpi);
// Rounded to the nearest twip (halves away from zero).
int PixelsToTwips(int pixels, int dpi);

}  // namespace relaypad::platform
