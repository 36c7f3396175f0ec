// Popup menus of a hidden form, and the hit test that chooses them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

// TrackPopupMenu picks a menu by its place in this list: 0 opens PmHistory and 1 opens PmEdit. The
// separator is an item like the others, with "-" as its caption.
FormDesign PopupOwnerDesign() {
  FormDesign design;
  design.name = "PopupMenuWnd";
  design.kind = FormKind::Hidden;
  design.caption = "Popup Menu";
  design.menus.push_back(
      {"PmHistory",
       "転送履歴",
       {{"PmHistoryCopyApp", "ｳｨﾝﾄﾞｳにｺﾋﾟｰ", {}}, {"PmHistorySep1", "-", {}}, {"PmHistoryClear", "履歴ｸﾘｱ", {}}}});
  design.menus.push_back({"PmEdit", "編集ﾃｷｽﾄ", {{"PmEditClear", "ｸﾘｱ", {}}}});
  return design;
}

// Chooses the active popup's first item once it is open.
void ChooseFirstItemSoon() {
  // Must be called before TrackPopupMenu, which returns only when the menu has closed. The timer
  // fires while the menu is open, where Down marks the first item and Return chooses it.
  QTimer::singleShot(50, [] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
}

TEST(PopupMenuTest, AChosenItemClicksInALaterEventDelivery) {
  std::unique_ptr<Form> owner = TestForms().CreateForm(PopupOwnerDesign(), nullptr);
  int copies = 0;
  int clears = 0;
  owner->Menu("PmHistoryCopyApp").Click = [&] { ++copies; };
  owner->Menu("PmEditClear").Click = [&] { ++clears; };

  ChooseFirstItemSoon();
  owner->TrackPopupMenu(0, {40, 40});
  // The menu has closed with a choice by now, but its handler has not run yet. It runs in the
  // PumpEvents call that follows, so a handler never works inside TrackPopupMenu.
  EXPECT_EQ(copies, 0);
  TestForms().PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(clears, 0);

  // The second menu has its own first item, so clears rises while copies stays at 1.
  ChooseFirstItemSoon();
  owner->TrackPopupMenu(1, {40, 40});
  TestForms().PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(copies, 1);
}

TEST(PopupMenuTest, AMenuClosedWithoutChoiceClicksNothing) {
  std::unique_ptr<Form> owner = TestForms().CreateForm(PopupOwnerDesign(), nullptr);
  int clicks = 0;
  owner->Menu("PmHistoryCopyApp").Click = [&] { ++clicks; };
  owner->Menu("PmHistoryClear").Click = [&] { ++clicks; };
  // Escape closes the menu without a choice, which also lets the call below return.
  QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  owner->TrackPopupMenu(0, {40, 40});
  TestForms().PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(clicks, 0);
  owner->TrackPopupMenu(5, {40, 40});  // no menu there: nothing opens
}

TEST(PopupMenuTest, OnlyTheLeftButtonChoosesAndAnotherButtonInsideKeepsTheMenuOpen) {
  std::unique_ptr<Form> owner = TestForms().CreateForm(PopupOwnerDesign(), nullptr);
  int clicks = 0;
  owner->Menu("PmHistoryCopyApp").Click = [&] { ++clicks; };
  bool stayedOpen = false;
  // The handler refers to the test's own variables, which is sound because it runs inside the
  // TrackPopupMenu call below.
  QTimer::singleShot(50, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // The press of the right click that opened the menu, arriving once it is open, at its corner.
    QTest::mousePress(popup, Qt::RightButton, {}, QPoint(0, 0));
    const QPoint firstItem = popup->actionGeometry(popup->actions().front()).center();
    // A right-button release over an item neither chooses it nor closes the menu.
    QTest::mouseRelease(popup, Qt::RightButton, {}, firstItem);
    stayedOpen = QApplication::activePopupWidget() == popup;
    // The left click on the same spot makes the choice, closes the menu and so ends
    // TrackPopupMenu. Only this one may count as a click.
    QTest::mouseClick(popup, Qt::LeftButton, {}, firstItem);
  });
  owner->TrackPopupMenu(0, {40, 40});
  TestForms().PumpEvents(std::chrono::milliseconds(0));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(clicks, 1);
}

TEST(PopupMenuTest, AHiddenFormIsNeverShownNorCounted) {
  std::unique_ptr<Form> owner = TestForms().CreateForm(PopupOwnerDesign(), nullptr);
  bool loaded = false;
  owner->on.Load = [&] { loaded = true; };
  // Show still runs Load for a hidden form, but the form gets no window: its handle stays 0 and
  // PumpEvents does not count it.
  owner->Show();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(owner->Handle(), 0u);
  EXPECT_EQ(TestForms().PumpEvents(std::chrono::milliseconds(0)), 0);
  EXPECT_EQ(owner->Menu("PmHistorySep1").Caption(), "-");
}

// The cursor's screen point, converted to the form's client area, finds the field under it.
TEST(HitTestTest, AScreenPointFindsTheFieldThroughTheClientArea) {
  FormDesign design;
  design.name = "MainWnd";
  design.kind = FormKind::Dialog;
  design.width = Twips(300);
  design.height = Twips(200);
  design.controls.push_back(MakeControl("TxClip", ControlKind::MultiLineEditBox, 5, 60, 200, 100));
  // Lies at the same corner as TxClip and comes later in the list, so the hit test has to pass
  // over invisible controls to find the right one.
  ControlDesign hidden = MakeControl("CoHistory", ControlKind::ComboBox, 5, 60, 200, 22);
  hidden.visible = false;
  design.controls.push_back(hidden);
  std::unique_ptr<Form> form = TestForms().CreateForm(design, nullptr);
  form->Show();
  Settle();

  const Rect outer = form->OuterRect();
  // With no window border the point is (20, 65) in the client area. The field covers 5 to 205
  // across and 60 to 160 down, so the point is just inside it.
  const Point client = form->ScreenToClient({outer.left + 20, outer.top + 65});
  EXPECT_EQ(form->ChildAt(client), &form->Get("TxClip"));
}

}  // namespace
}  // namespace relaypad::platform::qt::test
