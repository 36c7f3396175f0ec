// A window that gets keys from the window system while the toolkit holds another window, or none, for active.
#include "platform/qt/KeyedWindowActive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

// A top-level window whose access key Alt+S counts its presses.
struct KeyedWindow {
  explicit KeyedWindow(int left) {
    widget.setGeometry(left, 0, 200, 150);
    QObject::connect(&accessKey, &QShortcut::activated, [this] { ++presses; });
  }
  QWidget widget;
  QShortcut accessKey{QKeySequence(Qt::ALT | Qt::Key_S), &widget};
  int presses = 0;
};

enum class Before { AnotherActive, NoneActive, AnotherModal };

class KeyedWindowActiveTest : public ::testing::TestWithParam<Before> {
 protected:
  void SetUp() override { TestForms(); }
};

// Qt on Wayland hands the keyboard's window its keys before it has taken that window for active.
TEST_P(KeyedWindowActiveTest, TheWindowThatGetsTheKeyActsOnItsAccessKey) {
  const Before before = GetParam();
  KeyedWindowActive keyedWindowActive;
  KeyedWindow keyed(0);
  KeyedWindow other(400);
  if (before == Before::AnotherModal) other.widget.setWindowModality(Qt::ApplicationModal);
  keyed.widget.show();
  other.widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&keyed.widget));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.widget));
  if (before == Before::NoneActive) {
    QApplication::setActiveWindow(nullptr);
  } else {
    other.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other.widget));
  }

  // As the window system delivers it: to the window, not to a widget.
  QTest::keyClick(keyed.widget.windowHandle(), Qt::Key_S, Qt::AltModifier);

  if (before == Before::AnotherModal) {
    // A window under a modal one gets no keys and stays inactive.
    EXPECT_EQ(keyed.presses, 0);
    EXPECT_EQ(QApplication::activeWindow(), &other.widget);
    return;
  }
  EXPECT_EQ(keyed.presses, 1);
  EXPECT_EQ(other.presses, 0);
  EXPECT_EQ(QApplication::activeWindow(), &keyed.widget);
}

std::string CaseName(const ::testing::TestParamInfo<Before>& info) {
  switch (info.param) {
    case Before::AnotherActive:
      return "AnotherActive";
    case Before::NoneActive:
      return "NoneActive";
    case Before::AnotherModal:
      return "AnotherModal";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyedWindowActiveTest,
                         ::testing::Values(Before::AnotherActive, Before::NoneActive, Before::AnotherModal),
                         CaseName);

}  // namespace
}  // namespace relaypad::platform::qt::test
