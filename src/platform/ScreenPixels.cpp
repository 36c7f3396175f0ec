/*
 * Converts a point between device pixels and the forms' pixels by finding the screen that holds it
 * and scaling its distance from that screen's top-left corner. The two directions differ in which
 * rectangle they search, the device one derived from the forms one, and in which factor multiplies
 * or divides. Nothing is kept between calls.
 */
#include "platform/ScreenPixels.h"

#include <algorithm>
#include <cmath>

namespace relaypad::platform {
namespace {

// Right and bottom edges are excluded, so a point on the edge shared by two adjacent screens
// belongs to one of them.
bool Holds(const Rect& rect, Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

Rect FormsRect(const ScaledScreen& screen) { return screen.forms; }

Rect DeviceRect(const ScaledScreen& screen) {
  const Rect& forms = screen.forms;
  // Only the size is scaled, as the corner is common to both spaces: 1280x720 at scale 1.5 spans
  // 1920x1080 device pixels.
  return {forms.left, forms.top, forms.left + static_cast<int>(std::lround(forms.Width() * screen.scale)),
          forms.top + static_cast<int>(std::lround(forms.Height() * screen.scale))};
}

// The screen whose rectangle, in the space `rectOf` gives, holds the point; the first when none does.
const ScaledScreen& Holding(const std::vector<ScaledScreen>& screens, Point point,
                            Rect (*rectOf)(const ScaledScreen&)) {
  const auto holder = std::find_if(screens.begin(), screens.end(),
                                   [&](const ScaledScreen& screen) { return Holds(rectOf(screen), point); });
  // front() needs a non-empty list; both callers return early without screens.
  return holder != screens.end() ? *holder : screens.front();
}

// Times `times` divided by `by`, in that order, as the forms runtime computes it.
int Scale(int coordinate, int origin, double times, double by) {
  return origin + static_cast<int>(std::lround((coordinate - origin) * times / by));
}

Point ScaleAbout(Point point, const Rect& screen, double times, double by) {
  // A zero or negative scale leaves the point unchanged and keeps the division from meeting zero.
  if (times <= 0 || by <= 0) return point;
  return {Scale(point.x, screen.left, times, by), Scale(point.y, screen.top, times, by)};
}

}  // namespace

Point DeviceToForms(const std::vector<ScaledScreen>& screens, Point device) {
  if (screens.empty()) return device;
  const ScaledScreen& screen = Holding(screens, device, DeviceRect);
  return ScaleAbout(device, screen.forms, 1.0, screen.scale);
}

Point FormsToDevice(const std::vector<ScaledScreen>& screens, Point forms) {
  if (screens.empty()) return forms;
  const ScaledScreen& screen = Holding(screens, forms, FormsRect);
  return ScaleAbout(forms, screen.forms, screen.scale, 1.0);
}

}  // namespace relaypad::platform
