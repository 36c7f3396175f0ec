/*
 * Checks which context menu a right click in the main window opens, where it is placed and what a
 * chosen item then does. The fixture starts RelayPad with a tall frame, and its click helpers move
 * the cursor, tap the right button, queue the answer for the next popup and run one pass. The
 * simulated forms record each opened popup with its position, screen point and chosen item, and
 * the tests read that list. An item takes effect one pass after its menu closed, so tests of the
 * effect run a second pass.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/POPUPMNU/PopupMenuWndNames.h"

namespace relaypad::ui {
namespace {

using platform::Point;
using Texts = std::vector<std::string>;

class PopupMenuTest : public RelayPadTest {
 protected:
  // The four options written here are on by default, so they have to be turned off in the file
  // before Start() reads it. The frame can be moved only after Start(), because FrameForm()
  // reaches it through the running app.
  PopupMenuTest() {
    WriteSettings("[Option]\nSendByClip=No\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\n");
    Start();
    // Tall enough for the menus to open below the cursor over every field.
    FrameForm().MoveOuter({100, 100, 500, 800});
  }

  // The user right-clicks at the point; the next pass opens the menu (or not) and closes it as chosen.
  void RightClickAt(Point at, std::optional<std::string> choice = std::nullopt) {
    windows.MoveCursor(at);
    windows.TapKey(platform::kVkRightButton);
    // The answer has to be queued before Pass(), since the menu opens and closes inside that one
    // call. std::nullopt closes it without a choice.
    forms.ChooseInNextPopup(std::move(choice));
    Pass();
  }
  void RightClickOn(const char* field, std::optional<std::string> choice = std::nullopt) {
    RightClickAt(PointIn(Field(field)), std::move(choice));
  }
};

struct FieldCase {
  const char* field;
  // The position expected in the popup record: 0 for the transfer history, 1 for the clipboard
  // history, 2 for the edit text.
  int position;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field; }

class FieldPopupTest : public PopupMenuTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldPopupTest, OpensTheFieldsMenuAtTheCursor) {
  const Point at = PointIn(Field(GetParam().field));
  RightClickAt(at);
  ASSERT_EQ(forms.Popups().size(), 1u);
  EXPECT_EQ(forms.Popups()[0].form, PopupMenuWndNames::Window);
  EXPECT_EQ(forms.Popups()[0].position, GetParam().position);
  EXPECT_EQ(forms.Popups()[0].screen, at);
  EXPECT_EQ(forms.Popups()[0].chosen, "");
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldPopupTest,
                         ::testing::Values(FieldCase{MainWndNames::TxClip, 2},
                                           FieldCase{MainWndNames::CoHistory, 0},
                                           FieldCase{MainWndNames::CoClipHistory, 1}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // generated name and wants it unique within the suite, so the field
                           // names have to keep to that.
                           return std::string(info.param.field);
                         });

TEST_F(PopupMenuTest, NoMenuOverLabelsTheToolbarOrAnotherProgram) {
  for (const char* label :
       {MainWndNames::StAppList, MainWndNames::StHistory, MainWndNames::StClipHistory, MainWndNames::StClip}) {
    RightClickOn(label);
  }
  RightClickOn(MainWndNames::CoAppList);
  const platform::Rect frameClient = FrameForm().ClientRect();
  const platform::Rect button = ToolbarButton(5).Bounds();
  // The button's bounds are relative to the frame's client area, so that area's screen origin is
  // added; the 3 pixels move the point inside the button.
  RightClickAt({frameClient.left + button.left + 3, frameClient.top + button.top + 3});
  const platform::Rect client = MainForm().ClientRect();
  RightClickAt({client.right - 2, client.top + 3});  // the margin right of the fields
  const platform::WindowHandle other =
      windows.AddWindow({.title = "other", .rect = {.left = 600, .top = 0, .right = 900, .bottom = 900}});
  RightClickAt({700, 400});
  ASSERT_EQ(windows.WindowFromPoint({700, 400}), other);
  EXPECT_TRUE(forms.Popups().empty());
}

// The first pass has to use up the press while the cursor is over the other window. If the press
// stayed pending, the second pass would find the cursor over the edit box and open its menu.
TEST_F(PopupMenuTest, PressOverAnotherProgramDoesNotOpenAMenuLaterOverAField) {
  windows.AddWindow({.title = "other", .rect = {.left = 600, .top = 0, .right = 900, .bottom = 900}});
  windows.MoveCursor({700, 400});
  windows.TapKey(platform::kVkRightButton);
  Pass();
  windows.MoveCursor(PointIn(Field(MainWndNames::TxClip)));
  Pass();
  EXPECT_TRUE(forms.Popups().empty());
}

// The clicks go to screen points, so a hidden field's bounds lead to whichever field is shown
// there. With only the transfer history hidden, the click meets the clipboard history, position 1;
// with both hidden, both clicks meet the edit text, position 2.
TEST_F(PopupMenuTest, HiddenHistoryFieldNeverGetsAMenu) {
  Options().ViewHistory = false;
  Main().LayoutMainWnd();
  // The hidden transfer history sits where the clipboard history now is.
  ASSERT_EQ(Field(MainWndNames::CoHistory).Bounds(), Field(MainWndNames::CoClipHistory).Bounds());
  RightClickOn(MainWndNames::CoHistory);
  Options().ViewClip = false;
  Main().LayoutMainWnd();
  RightClickOn(MainWndNames::CoHistory);
  RightClickOn(MainWndNames::CoClipHistory);
  ASSERT_EQ(forms.Popups().size(), 3u);
  EXPECT_EQ(forms.Popups()[0].position, 1);
  EXPECT_EQ(forms.Popups()[1].position, 2);
  EXPECT_EQ(forms.Popups()[2].position, 2);
}

struct BottomCase {
  const char* name;
  const char* field;
  int belowBottom;    // the cursor's distance above the frame's bottom edge
  int expectedAbove;  // the menu's top above the frame's bottom edge; 0: at the cursor
};

void PrintTo(const BottomCase& c, std::ostream* os) { *os << c.name; }

class PopupBottomTest : public PopupMenuTest, public ::testing::WithParamInterface<BottomCase> {};

// With the frame's bottom at 800, a cursor 119 pixels above it is at y 681, and 681 + 120 = 801 is
// one pixel too low, so the menu's top moves up to 680. From 120 pixels above, 680 + 120 = 800
// just fits and the menu stays at the cursor. The cursor's x is kept either way.
TEST_P(PopupBottomTest, KeepsTheEstimatedMenuAboveTheFramesBottomEdge) {
  const BottomCase& c = GetParam();
  const int bottom = FrameForm().OuterRect().bottom;
  const Point at{PointIn(Field(c.field)).x, bottom - c.belowBottom};
  RightClickAt(at);
  ASSERT_EQ(forms.Popups().size(), 1u);
  EXPECT_EQ(forms.Popups()[0].screen, (Point{at.x, c.expectedAbove == 0 ? at.y : bottom - c.expectedAbove}));
}

// A menu line is 20 pixels: the edit-text menu is estimated at 60 tenths (120 pixels), a history menu at 35 (70).
INSTANTIATE_TEST_SUITE_P(Cases, PopupBottomTest,
                         ::testing::Values(BottomCase{"EditMenuFitsExactly", MainWndNames::TxClip, 120, 0},
                                           BottomCase{"EditMenuOnePixelTooLow", MainWndNames::TxClip, 119, 120},
                                           BottomCase{"EditMenuNearTheBottom", MainWndNames::TxClip, 20, 120}),
                         [](const ::testing::TestParamInfo<BottomCase>& info) {
                           return std::string(info.param.name);
                         });

// Moves the frame's bottom edge instead of the cursor. Three and a half lines of 20 pixels make
// 70: with the bottom 69 pixels below the cursor the menu rises by one pixel, and with 70 it fits
// exactly and stays.
TEST_F(PopupMenuTest, HistoryMenuIsEstimatedAtThreeAndAHalfLines) {
  const platform::Rect outer = FrameForm().OuterRect();
  const Point at = PointIn(Field(MainWndNames::CoHistory));
  FrameForm().MoveOuter({outer.left, outer.top, outer.right, at.y + 69});
  // Shortening the frame must not move the field, or the expected points below would no longer
  // match the click.
  ASSERT_EQ(PointIn(Field(MainWndNames::CoHistory)), at);
  RightClickAt(at);
  FrameForm().MoveOuter({outer.left, outer.top, outer.right, at.y + 70});
  RightClickAt(at);
  ASSERT_EQ(forms.Popups().size(), 2u);
  EXPECT_EQ(forms.Popups()[0].screen, (Point{at.x, at.y - 1}));
  EXPECT_EQ(forms.Popups()[1].screen, at);
}

TEST_F(PopupMenuTest, MenuLeftEdgeIsNeverMovedEvenOffTheScreen) {
  FrameForm().MoveOuter({-300, 100, 100, 800});
  const Point at{-100, 700};
  windows.MoveCursor(at, FrameHandle());
  windows.TapKey(platform::kVkRightButton);
  forms.ChooseInNextPopup(std::nullopt);
  Pass();
  ASSERT_EQ(forms.Popups().size(), 1u);
  // Only x is compared. From y 700 an edit-text menu of 120 pixels would pass the frame's bottom
  // at 800, so the top may be raised.
  EXPECT_EQ(forms.Popups()[0].screen.x, -100);
}

TEST_F(PopupMenuTest, ClosingWithoutAChoiceChangesNothing) {
  Field(MainWndNames::TxClip).SetText("edit");
  RightClickOn(MainWndNames::TxClip);
  // A chosen item's routine would run in this pass; without it the checks would come too early to
  // notice one.
  Pass();
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "edit");
  EXPECT_TRUE(forms.Notices().empty());
}

struct ItemCase {
  const char* item;
  const char* field;
  std::string received;
  std::string editText;
  std::string clipboardText;
  Texts transferHistory;
  Texts clipHistory;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.item; }

class PopupItemTest : public PopupMenuTest, public ::testing::WithParamInterface<ItemCase> {};

// From: edit text "edit text" with the caret at its end, transfer history "hist", clipboard history "clip" over
// "older", a target window, an empty clipboard.
TEST_P(PopupItemTest, RunsItsRoutineAfterTheMenuHasClosed) {
  const ItemCase& c = GetParam();
  const platform::WindowHandle editor = AddTarget();
  AddTransferHistory({"hist"});
  // Given oldest first, so "clip" ends up on top of the list and is the entry the copy items take.
  AddClipHistory({"older", "clip"});
  Field(MainWndNames::TxClip).SetText("edit text");
  // "edit text" has 9 characters, so the caret stands behind the last one with nothing selected,
  // and inserting "clip" there gives "edit textclip".
  Field(MainWndNames::TxClip).Select(9, 0);
  RightClickOn(c.field, c.item);
  ASSERT_EQ(forms.Popups().size(), 1u);
  EXPECT_EQ(forms.Popups()[0].chosen, c.item);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "edit text");  // not before the next event delivery
  Pass();
  EXPECT_EQ(keys.ReceivedText(editor), c.received);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), c.editText);
  EXPECT_EQ(clipboard.Read().text, c.clipboardText);
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), c.transferHistory);
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), c.clipHistory);
}

// The rows show where similar items differ. Copying from the transfer history replaces the edit
// text, while copying from the clipboard history inserts at the caret. Clearing the transfer
// history empties it, but clearing the clipboard history keeps its newest entry. Moving or copying
// the edit text also puts it on top of the transfer history; clearing it does not. With SendByClip
// off, the items that send to the target leave the clipboard empty.
INSTANTIATE_TEST_SUITE_P(
    Items, PopupItemTest,
    ::testing::Values(
        ItemCase{PopupMenuWndNames::PmHistoryCopyApp,
                 MainWndNames::CoHistory,
                 "hist",
                 "edit text",
                 "",
                 {"hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmHistoryCopyEdit,
                 MainWndNames::CoHistory,
                 "",
                 "hist",
                 "",
                 {"hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmHistoryClear,
                 MainWndNames::CoHistory,
                 "",
                 "edit text",
                 "",
                 {},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmClipHistoryCopyApp,
                 MainWndNames::CoClipHistory,
                 "clip",
                 "edit text",
                 "",
                 {"hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmClipHistoryCopyEdit,
                 MainWndNames::CoClipHistory,
                 "",
                 "edit textclip",
                 "",
                 {"hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmClipHistoryClear,
                 MainWndNames::CoClipHistory,
                 "",
                 "edit text",
                 "",
                 {"hist"},
                 {"clip"}},
        ItemCase{PopupMenuWndNames::PmEditMoveApp,
                 MainWndNames::TxClip,
                 "edit text",
                 "",
                 "",
                 {"edit text", "hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmEditCopyApp,
                 MainWndNames::TxClip,
                 "edit text",
                 "edit text",
                 "",
                 {"edit text", "hist"},
                 {"clip", "older"}},
        ItemCase{PopupMenuWndNames::PmEditMoveClip,
                 MainWndNames::TxClip,
                 "",
                 "",
                 "edit text",
                 {"edit text", "hist"},
                 {"edit text", "clip", "older"}},
        ItemCase{PopupMenuWndNames::PmEditCopyClip,
                 MainWndNames::TxClip,
                 "",
                 "edit text",
                 "edit text",
                 {"edit text", "hist"},
                 {"edit text", "clip", "older"}},
        ItemCase{PopupMenuWndNames::PmEditClear, MainWndNames::TxClip, "", "", "", {"hist"}, {"clip", "older"}}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.item); });

}  // namespace
}  // namespace relaypad::ui
