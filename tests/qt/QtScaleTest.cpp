// The pointer as a window system reads it, in device pixels, finds the field under it on a scaled screen. Run
// once per scale, with QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS set (tests/qt/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestForms.h"
#include "platform/ScreenPixels.h"
#include "platform/qt/ScaledScreens.h"

namespace relaypad::platform::qt::test {
namespace {

double ScaleOfTheRun() {
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
    if (const char* value = std::getenv(name)) return std::stod(value);
  }
  return 1.0;
}

// A field far enough from the screen's corner that a device point taken for a forms point misses it.
FormDesign FieldAwayFromTheCorner() {
  FormDesign design;
  design.name = "MainWnd";
  design.kind = FormKind::Dialog;
  design.width = Twips(300);
  design.height = Twips(220);
  design.controls.push_back(MakeControl("TxClip", ControlKind::MultiLineEditBox, 200, 150, 60, 40));
  return design;
}

TEST(ScaleTest, TheScreensCarryTheScaleOfTheRun) {
  TestForms();
  const std::vector<ScaledScreen> screens = ScaledScreens();
  ASSERT_FALSE(screens.empty());
  EXPECT_DOUBLE_EQ(screens.front().scale, ScaleOfTheRun());
}

TEST(ScaleTest, ADevicePointOverAFieldFindsItAndComesBack) {
  std::unique_ptr<Form> form = TestForms().CreateForm(FieldAwayFromTheCorner(), nullptr);
  form->Show();
  Settle();
  Control& field = form->Get("TxClip");
  QWidget& widget = WidgetOf(field);
  const double scale = ScaleOfTheRun();
  const QRect inside = widget.rect().adjusted(2, 2, -2, -2);
  for (const QPoint local : {inside.center(), inside.topLeft(), inside.bottomRight()}) {
    const QPoint logical = widget.mapToGlobal(local);
    // The offscreen screen's corner is (0, 0): its device pixels are the logical ones times the scale.
    const Point device{static_cast<int>(std::lround(logical.x() * scale)),
                       static_cast<int>(std::lround(logical.y() * scale))};
    SCOPED_TRACE(testing::Message() << "device " << device.x << ", " << device.y);
    const Point forms = DeviceToForms(ScaledScreens(), device);
    EXPECT_EQ(form->ChildAt(form->ScreenToClient(forms)), &field);
    const Point back = FormsToDevice(ScaledScreens(), forms);
    EXPECT_LE(std::abs(back.x - device.x), scale / 2);
    EXPECT_LE(std::abs(back.y - device.y), scale / 2);
  }
  form->Close();
}

}  // namespace
}  // namespace relaypad::platform::qt::test
