// The multiple-document frame and its maximized child: event order, the docked strip, the title bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

// Used both in the design and in the expected loss of client height when the strip is shown.
constexpr int kStripHeight = 40;

FormDesign FrameDesign() {
  FormDesign frame;
  frame.name = "MDIMainWnd";
  frame.kind = FormKind::MdiFrame;
  frame.caption = "RelayPad";
  frame.left = Twips(100);
  frame.top = Twips(80);
  frame.width = Twips(400);
  frame.height = Twips(300);
  frame.icon = true;
  ControlDesign strip = MakeControl("PiToolBar", ControlKind::Strip, 0, 0, 0, kStripHeight);
  // The strip starts hidden, so the tests first see the child at its full height.
  strip.visible = false;
  frame.controls.push_back(strip);
  ControlDesign button = MakeControl("BtToolBar", ControlKind::Button, 2, 2, 40, 20);
  button.index = 0;
  button.parent = "PiToolBar";
  button.tabStop = false;
  frame.controls.push_back(button);
  return frame;
}

// No position or size is given, since the frame's Resize handler maximizes the child. The caption
// "-" makes a separator, and MnStart, having no items, is clicked directly on the menu bar.
FormDesign ChildDesign() {
  FormDesign child;
  child.name = "MainWnd";
  child.kind = FormKind::MdiChild;
  child.controls.push_back(MakeControl("TxClip", ControlKind::MultiLineEditBox, 5, 5, 100, 50));
  MenuDesign edit{
      "MnEdit",
      "編集(&E)",
      {{"MnEditClear", "編集ﾃｷｽﾄｸﾘｱ(&C)", {}}, {"MnEditSep2", "-", {}}, {"MnEditExit", "終了(&X)", {}}}};
  child.menus.push_back(edit);
  child.menus.push_back({"MnStart", "開始!(&S)", {}});
  return child;
}

// A frame whose first resize creates, shows and maximizes its child, as the program's frame does.
class FrameTest : public testing::Test {
 protected:
  // The frame is created but not shown. child_ stays null until the first Resize, so a test must
  // call frame_->Show() before it touches the child.
  void SetUp() override {
    frame_ = TestForms().CreateForm(FrameDesign(), nullptr);
    frame_->on.Load = [this] { events_.push_back("frame Load"); };
    frame_->on.Unload = [this] { events_.push_back("frame Unload"); };
    frame_->on.Resize = [this] {
      events_.push_back("frame Resize");
      // Resize runs many times, but the child is created only once. child_ is assigned before
      // Show, so the child's own handlers can already use it.
      if (!child_) {
        child_ = TestForms().CreateForm(ChildDesign(), frame_.get());
        child_->on.Load = [this] {
          events_.push_back("child Load");
          child_->SetCaption("停止中");
        };
        child_->on.Resize = [this] { events_.push_back("child Resize"); };
        child_->on.Unload = [this] { events_.push_back("child Unload"); };
        child_->Show();
      }
      // This runs on each frame Resize, not just the first, so a resized frame has its child
      // maximized again.
      child_->SetState(WindowState::Maximized);
    };
  }
  // The child was created with a pointer to the frame, so it goes first. events_ is still alive
  // here for handlers that run meanwhile.
  void TearDown() override {
    child_.reset();
    frame_.reset();
  }

  // The main window is reached through the strip, whose widget exists even while hidden. The cast
  // also checks that the top-level window really is a QMainWindow.
  QMainWindow& FrameWidget() {
    auto* window = dynamic_cast<QMainWindow*>(WidgetOf(frame_->Get("PiToolBar")).window());
    EXPECT_NE(window, nullptr);
    return *window;
  }

  std::unique_ptr<Form> frame_;
  std::unique_ptr<Form> child_;
  std::vector<std::string> events_;
};

TEST_F(FrameTest, ShowRunsLoadThenResizeAndTheChildsStepsInside) {
  frame_->Show();
  // Further resizes may follow, so only the first four events are fixed. The child's two come
  // after "frame Resize" because that handler creates and shows the child.
  ASSERT_GE(events_.size(), 4u);
  EXPECT_EQ(events_[0], "frame Load");
  EXPECT_EQ(events_[1], "frame Resize");
  EXPECT_EQ(events_[2], "child Load");
  EXPECT_EQ(events_[3], "child Resize");
  EXPECT_EQ(child_->State(), WindowState::Maximized);
  EXPECT_NE(frame_->Handle(), 0u);
  // The child reports the frame's window handle instead of one of its own.
  EXPECT_EQ(child_->Handle(), frame_->Handle());
}

TEST_F(FrameTest, TheMaximizedChildFillsTheClientArea) {
  frame_->Show();
  Settle();
  EXPECT_EQ(child_->ClientWidth(), frame_->ClientWidth());
  EXPECT_EQ(child_->ClientHeight(), frame_->ClientHeight());
}

// The close event reaches the child before the frame, so the child's Unload runs while the frame
// is still loaded. Afterwards PumpEvents returns 0, as no form is open.
TEST_F(FrameTest, TheWindowManagersCloseTakesTheSamePath) {
  frame_->Show();
  Settle();
  events_.clear();
  FrameWidget().close();
  EXPECT_EQ(events_, (std::vector<std::string>{"child Unload", "frame Unload"}));
  EXPECT_FALSE(FrameWidget().isVisible());
  EXPECT_EQ(TestForms().PumpEvents(std::chrono::milliseconds(0)), 0);
}

TEST_F(FrameTest, TheStripsVisibilityResizesTheChild) {
  frame_->Show();
  Settle();
  const int fullHeight = child_->ClientHeight();
  Control& strip = frame_->Get("PiToolBar");
  EXPECT_FALSE(strip.IsVisible());

  events_.clear();
  strip.SetVisible(true);
  // There is no Settle after SetVisible: the new layout and the child's Resize must be complete
  // when the call returns.
  EXPECT_EQ(child_->ClientHeight(), fullHeight - kStripHeight);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "child Resize"), events_.end());
  // The design gives the strip a width of 0; docked, it takes the frame's whole client width.
  EXPECT_EQ(strip.Bounds().Width(), frame_->ClientWidth());

  events_.clear();
  strip.SetVisible(false);
  EXPECT_EQ(child_->ClientHeight(), fullHeight);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "child Resize"), events_.end());
}

// The child's caption is added in brackets only while the child is maximized. The joined title
// exists just on the Qt window; both forms keep their own captions, and the title falls back to
// "RelayPad" once the child is in the normal state.
TEST_F(FrameTest, TheTitleBarShowsTheMaximizedChildsCaption) {
  frame_->Show();
  EXPECT_EQ(FrameWidget().windowTitle(), QStringLiteral("RelayPad - [停止中]"));
  child_->SetCaption("動作中");
  EXPECT_EQ(FrameWidget().windowTitle(), QStringLiteral("RelayPad - [動作中]"));
  EXPECT_EQ(child_->Caption(), "動作中");
  EXPECT_EQ(frame_->Caption(), "RelayPad");
  child_->SetState(WindowState::Normal);
  EXPECT_EQ(FrameWidget().windowTitle(), QStringLiteral("RelayPad"));
}

TEST_F(FrameTest, TheChildsMenusAreOnTheFramesMenuBar) {
  frame_->Show();
  const QList<QAction*> bar = FrameWidget().menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("編集(&E)"));
  EXPECT_EQ(bar[1]->text(), QStringLiteral("開始!(&S)"));
  const QList<QAction*> items = bar[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_TRUE(items[1]->text().isEmpty());  // a separator with a text is drawn as a titled section
  // The Qt text is empty, but the form's own menu object still returns the caption it was designed
  // with.
  EXPECT_EQ(child_->Menu("MnEditSep2").Caption(), "-");

  int clicks = 0;
  // The link is tested in both directions: triggering the Qt action runs Click, and SetCaption
  // changes the text of that same action. bar holds pointers taken earlier, so replacing the
  // action would not do.
  child_->Menu("MnStart").Click = [&] { ++clicks; };
  bar[1]->trigger();
  EXPECT_EQ(clicks, 1);
  child_->Menu("MnStart").SetCaption("停止!(&S)");
  EXPECT_EQ(bar[1]->text(), QStringLiteral("停止!(&S)"));
}

TEST_F(FrameTest, F10AndAltAloneEnterTheMenuBar) {
  frame_->Show();
  child_->Get("TxClip").SetFocus();
  Settle();
  QMenuBar& bar = *FrameWidget().menuBar();
  QAction* first = bar.actions().front();
  // Kept because the focus may move once the menu opens, and the Alt keys below go to the same
  // field.
  QWidget* field = QApplication::focusWidget();
  ASSERT_NE(field, nullptr);

  QTest::keyClick(field, Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), first->menu());
  // Two Esc presses are needed: the first closes the open menu, the second takes the menu bar out
  // of keyboard mode, so that the Alt check starts clean.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(&bar, Qt::Key_Escape);
  Settle();
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

  QTest::keyPress(field, Qt::Key_Alt);
  QTest::keyRelease(field, Qt::Key_Alt);
  EXPECT_EQ(bar.activeAction(), first);
  QTest::keyClick(&bar, Qt::Key_Escape);
}

TEST_F(FrameTest, TheChildsLeastClientSizeGrowsTheFrameAndHoldsIt) {
  frame_->Show();
  Settle();
  // 80 more than the present height, so the minimum can only be met if the frame grows.
  const int least = child_->ClientHeight() + 80;
  child_->SetMinimumClientSize(50, least);
  Settle();
  EXPECT_EQ(child_->ClientHeight(), least);
  const Rect outer = frame_->OuterRect();
  // An outer height of 100 is too small for the required client area, so the frame must stop
  // shrinking at the child's minimum.
  frame_->MoveOuter({outer.left, outer.top, outer.right, outer.top + 100});
  Settle();
  EXPECT_EQ(child_->ClientHeight(), least);
}

TEST_F(FrameTest, MinimizeAndRestoreEachRunResize) {
  frame_->Show();
  Settle();
  events_.clear();
  frame_->SetState(WindowState::Minimized);
  EXPECT_EQ(frame_->State(), WindowState::Minimized);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "frame Resize"), events_.end());
  // Cleared between the two changes, so that restoring has to bring a Resize of its own.
  events_.clear();
  frame_->SetState(WindowState::Normal);
  EXPECT_EQ(frame_->State(), WindowState::Normal);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "frame Resize"), events_.end());
}

TEST_F(FrameTest, TheOuterRectangleIsTheDesignsUntilMoved) {
  // The edges follow from FrameDesign: 100 + 400 = 500 on the right and 80 + 300 = 380 at the
  // bottom. The same rectangle must hold before and after the frame is shown.
  const Rect design{100, 80, 500, 380};
  EXPECT_EQ(frame_->OuterRect(), design);
  frame_->Show();
  Settle();
  EXPECT_EQ(frame_->OuterRect(), design);  // the frame the platform draws included
  // This is 310 by 260 at a new corner, so position and size change in one call.
  const Rect moved{20, 30, 330, 290};
  frame_->MoveOuter(moved);
  Settle();
  EXPECT_EQ(frame_->OuterRect(), moved);
}

// Creation itself throws when an MDI child gets no owner, whereas frames and dialogs are created
// with nullptr throughout these tests.
TEST_F(FrameTest, AChildNeedsAFrame) {
  EXPECT_THROW(TestForms().CreateForm(ChildDesign(), nullptr), PlatformError);
}

}  // namespace
}  // namespace relaypad::platform::qt::test
