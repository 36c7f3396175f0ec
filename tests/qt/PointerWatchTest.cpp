// The pointer over the forms' windows as their own events tell it, for a window system that tells nothing else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

class PointerWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    read_ = TestForms().WatchOwnPointer();
    // Apart: Qt tells the window a hidden one uncovers that the pointer is over it now.
    first_ = ShownFrame("Pointer first", 0);
    second_ = ShownFrame("Pointer second", 400);
  }

  std::unique_ptr<Form> ShownFrame(const std::string& caption, int left) {
    FormDesign design;
    design.name = "Frame";
    design.kind = FormKind::MdiFrame;
    design.caption = caption;
    design.left = Twips(left);
    design.width = Twips(200);
    design.height = Twips(150);
    std::unique_ptr<Form> form = TestForms().CreateForm(design, nullptr);
    form->Show();
    Settle();
    return form;
  }
  static QWindow& WindowOf(const Form& form) {
    return *TopLevelTitled(QString::fromStdString(form.Caption()))->windowHandle();
  }

  static void Enter(const Form& form, QPoint local) {
    QWindow& window = WindowOf(form);
    QEnterEvent enter(local, local, window.mapToGlobal(local));
    QCoreApplication::sendEvent(&window, &enter);
  }
  static void Leave(const Form& form) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&WindowOf(form), &leave);
  }
  static void Mouse(const Form& form, QEvent::Type type, QPoint local, Qt::MouseButton button) {
    QWindow& window = WindowOf(form);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent mouse(type, local, local, window.mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &mouse);
  }
  static Point Global(const Form& form, QPoint local) {
    const QPoint global = WindowOf(form).mapToGlobal(local);
    return {global.x(), global.y()};
  }

  OwnPointerSource read_;
  std::unique_ptr<Form> first_;
  std::unique_ptr<Form> second_;
};

TEST_F(PointerWatchTest, FollowsThePointerAcrossTheFormsWindows) {
  Enter(*first_, {10, 20});
  EXPECT_EQ(read_().window, first_->Handle());
  EXPECT_EQ(read_().screen, Global(*first_, {10, 20}));
  Mouse(*first_, QEvent::MouseMove, {30, 25}, Qt::NoButton);
  EXPECT_EQ(read_().screen, Global(*first_, {30, 25}));

  // The next window's enter may come before the last one's leave, which must not lose it.
  Enter(*second_, {5, 5});
  Leave(*first_);
  EXPECT_EQ(read_().window, second_->Handle());
  EXPECT_EQ(read_().screen, Global(*second_, {5, 5}));

  Leave(*second_);
  EXPECT_EQ(read_().window, 0u);

  // A move seen without an enter before it still tells the window.
  Mouse(*first_, QEvent::MouseMove, {40, 30}, Qt::NoButton);
  EXPECT_EQ(read_().window, first_->Handle());
}

TEST_F(PointerWatchTest, CountsRightButtonPressesAndTellsWhetherItIsHeld) {
  const std::uint64_t before = read_().rightPresses;
  Mouse(*first_, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
  EXPECT_TRUE(read_().rightDown);
  Mouse(*first_, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
  EXPECT_FALSE(read_().rightDown);
  // The left button is none of it.
  Mouse(*first_, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  EXPECT_FALSE(read_().rightDown);
  Mouse(*first_, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton);
  EXPECT_EQ(read_().rightPresses, before + 1);
}

TEST_F(PointerWatchTest, AWindowNoLongerShownIsNotUnderThePointer) {
  Enter(*first_, {10, 20});
  first_->Close();
  Settle();
  EXPECT_EQ(read_().window, 0u);
}

}  // namespace
}  // namespace relaypad::platform::qt::test
