#include "platform/ScreenPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace relaypad::platform {
namespace {

// Qt's layout of two screens side by side, the right one scaled on its own: each keeps its device top-left.
const std::vector<ScaledScreen> kTwoScreens = {{{0, 0, 640, 512}, 2.0}, {{1280, 0, 1280 + 960, 720}, 1.5}};

TEST(ScreenPixels, DeviceAndFormsPixelsOfEachScreen) {
  const struct {
    const char* what;
    std::vector<ScaledScreen> screens;
    Point device;
    Point forms;
  } cases[] = {
      {"no screens known", {}, {301, 97}, {301, 97}},
      {"unscaled", {{{0, 0, 1280, 1024}, 1.0}}, {301, 97}, {301, 97}},
      {"scale 2", {{{0, 0, 640, 512}, 2.0}}, {300, 96}, {150, 48}},
      {"scale 1.25", {{{0, 0, 1024, 819}, 1.25}}, {250, 125}, {200, 100}},
      {"scale 1.5, rounded as Qt rounds", {{{0, 0, 853, 683}, 1.5}}, {301, 302}, {201, 201}},
      {"left screen", kTwoScreens, {1278, 1022}, {639, 511}},
      {"right screen, about its own corner", kTwoScreens, {1280 + 300, 150}, {1280 + 200, 100}},
      {"on no screen: the first screen's scale", kTwoScreens, {-20, 2000}, {-10, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DeviceToForms(c.screens, c.device), c.forms);
  }
}

TEST(ScreenPixels, FormsPointsComeBackFromDevicePixels) {
  // Every forms pixel lands on a device pixel of its own at a scale of 1 or more, and is found again.
  for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
    const std::vector<ScaledScreen> screens = {{{0, 0, 700, 500}, scale}, {{2000, 0, 2600, 400}, scale / 2 + 1}};
    for (const Point forms :
         {Point{0, 0}, Point{1, 3}, Point{333, 499}, Point{699, 17}, Point{2001, 7}, Point{2599, 399}}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << forms.x << ", " << forms.y);
      const Point device = FormsToDevice(screens, forms);
      EXPECT_EQ(DeviceToForms(screens, device), forms);
    }
  }
  EXPECT_EQ(FormsToDevice(kTwoScreens, {1280 + 200, 100}), (Point{1280 + 300, 150}));
}

}  // namespace
}  // namespace relaypad::platform
