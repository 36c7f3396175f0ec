/*
 * Gives the tests one forms runtime, started when first asked for, and helpers to build designs
 * and reach Qt's widgets. Sizes in pixels and event deliveries go through the same accessor, so a
 * helper may be what starts the runtime. A test environment ends it after the last test.
 */
#include "TestForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/Twips.h"
#include "platform/qt/QtControl.h"

namespace relaypad::platform::qt::test {

namespace {

std::unique_ptr<QtForms> forms;

// Ends the application after the last test, when every test's forms are gone.
class FormsEnvironment final : public testing::Environment {
 public:
  void TearDown() override { forms.reset(); }
};

// Registered during static initialisation, before the tests run. The test library owns the
// environment and deletes it.
const testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new FormsEnvironment);

}  // namespace

QtForms& TestForms() {
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "relaypad_qt_tests";
  static char* argv[] = {name, nullptr};
  if (!forms) {
    // Set before the runtime is made, since Qt picks its platform at application start. The 1
    // overwrites a value from outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    forms = std::make_unique<QtForms>(argc, argv);
  }
  return *forms;
}

ControlDesign MakeControl(std::string name, ControlKind kind, int left, int top, int width, int height) {
  ControlDesign design;
  design.name = std::move(name);
  design.kind = kind;
  design.left = Twips(left);
  design.top = Twips(top);
  design.width = Twips(width);
  design.height = Twips(height);
  return design;
}

int Twips(int pixels) { return PixelsToTwips(pixels, TestForms().Dpi()); }

QWidget& WidgetOf(Control& control) { return dynamic_cast<QtControl&>(control).Widget(); }

QWidget* TopLevelTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == title) return widget;
  }
  return nullptr;
}

void Settle() {
  // A delivery can post further events (layouts, activation); a second one takes those.
  for (int pass = 0; pass < 2; ++pass) TestForms().PumpEvents(std::chrono::milliseconds(0));
}

}  // namespace relaypad::platform::qt::test
