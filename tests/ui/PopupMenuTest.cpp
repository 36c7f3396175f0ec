#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"

namespace relaypad::ui {
namespace {

using platform::Point;
using Texts = std::vector<std::string>;

class PopupMenuTest : public RelayPadTest {
 protected:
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
    forms.ChooseInNextPopup(std::move(choice));
    Pass();
  }
  void RightClickOn(const char* field, std::optional<std::string> choice = std::nullopt) {
    RightClickAt(PointIn(Field(field)), std::move(choice));
  }
};

struct FieldCase {
  const char* field;
  int position;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field; }

class FieldPopupTest : public PopupMenuTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldPopupTest, OpensTheFieldsMenuAtTheCursor) {
  const Point at = PointIn(Field(GetParam().field));
  RightClickAt(at);
  ASSERT_EQ(forms.Popups().size(), 1u);
  EXPECT_EQ(forms.Popups()[0].form, "PopupMenuWnd");
  EXPECT_EQ(forms.Popups()[0].position, GetParam().position);
  EXPECT_EQ(forms.Popups()[0].screen, at);
  EXPECT_EQ(forms.Popups()[0].chosen, "");
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldPopupTest,
                         ::testing::Values(FieldCase{"TxClip", 2}, FieldCase{"CoHistory", 0},
                                           FieldCase{"CoClipHistory", 1}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           return std::string(info.param.field);
                         });

TEST_F(PopupMenuTest, NoMenuOverLabelsTheToolbarOrAnotherProgram) {
  for (const char* label : {"StAppList", "StHistory", "StClipHistory", "StClip"}) RightClickOn(label);
  RightClickOn("CoAppList");
  const platform::Rect frameClient = FrameForm().ClientRect();
  const platform::Rect button = ToolbarButton(5).Bounds();
  RightClickAt({frameClient.left + button.left + 3, frameClient.top + button.top + 3});
  const platform::Rect client = MainForm().ClientRect();
  RightClickAt({client.right - 2, client.top + 3});  // the margin right of the fields
  const platform::WindowHandle other =
      windows.AddWindow({.title = "other", .rect = {.left = 600, .top = 0, .right = 900, .bottom = 900}});
  RightClickAt({700, 400});
  ASSERT_EQ(windows.WindowFromPoint({700, 400}), other);
  EXPECT_TRUE(forms.Popups().empty());
}

TEST_F(PopupMenuTest, PressOverAnotherProgramDoesNotOpenAMenuLaterOverAField) {
  windows.AddWindow({.title = "other", .rect = {.left = 600, .top = 0, .right = 900, .bottom = 900}});
  windows.MoveCursor({700, 400});
  windows.TapKey(platform::kVkRightButton);
  Pass();
  windows.MoveCursor(PointIn(Field("TxClip")));
  Pass();
  EXPECT_TRUE(forms.Popups().empty());
}

TEST_F(PopupMenuTest, HiddenHistoryFieldNeverGetsAMenu) {
  Options().ViewHistory = false;
  Main().LayoutMainWnd();
  // The hidden transfer history sits where the clipboard history now is.
  ASSERT_EQ(Field("CoHistory").Bounds(), Field("CoClipHistory").Bounds());
  RightClickOn("CoHistory");
  Options().ViewClip = false;
  Main().LayoutMainWnd();
  RightClickOn("CoHistory");
  RightClickOn("CoClipHistory");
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
                         ::testing::Values(BottomCase{"EditMenuFitsExactly", "TxClip", 120, 0},
                                           BottomCase{"EditMenuOnePixelTooLow", "TxClip", 119, 120},
                                           BottomCase{"EditMenuNearTheBottom", "TxClip", 20, 120}),
                         [](const ::testing::TestParamInfo<BottomCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PopupMenuTest, HistoryMenuIsEstimatedAtThreeAndAHalfLines) {
  const platform::Rect outer = FrameForm().OuterRect();
  const Point at = PointIn(Field("CoHistory"));
  FrameForm().MoveOuter({outer.left, outer.top, outer.right, at.y + 69});
  ASSERT_EQ(PointIn(Field("CoHistory")), at);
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
  EXPECT_EQ(forms.Popups()[0].screen.x, -100);
}

TEST_F(PopupMenuTest, ClosingWithoutAChoiceChangesNothing) {
  Field("TxClip").SetText("edit");
  RightClickOn("TxClip");
  Pass();
  EXPECT_EQ(Field("TxClip").Text(), "edit");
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
  AddClipHistory({"older", "clip"});
  Field("TxClip").SetText("edit text");
  Field("TxClip").Select(9, 0);
  RightClickOn(c.field, c.item);
  ASSERT_EQ(forms.Popups().size(), 1u);
  EXPECT_EQ(forms.Popups()[0].chosen, c.item);
  EXPECT_EQ(Field("TxClip").Text(), "edit text");  // not before the next event delivery
  Pass();
  EXPECT_EQ(keys.ReceivedText(editor), c.received);
  EXPECT_EQ(Field("TxClip").Text(), c.editText);
  EXPECT_EQ(clipboard.Read().text, c.clipboardText);
  EXPECT_EQ(Entries(Field("CoHistory")), c.transferHistory);
  EXPECT_EQ(Entries(Field("CoClipHistory")), c.clipHistory);
}

INSTANTIATE_TEST_SUITE_P(
    Items, PopupItemTest,
    ::testing::Values(
        ItemCase{"PmHistoryCopyApp", "CoHistory", "hist", "edit text", "", {"hist"}, {"clip", "older"}},
        ItemCase{"PmHistoryCopyEdit", "CoHistory", "", "hist", "", {"hist"}, {"clip", "older"}},
        ItemCase{"PmHistoryClear", "CoHistory", "", "edit text", "", {}, {"clip", "older"}},
        ItemCase{"PmClipHistoryCopyApp", "CoClipHistory", "clip", "edit text", "", {"hist"}, {"clip", "older"}},
        ItemCase{"PmClipHistoryCopyEdit", "CoClipHistory", "", "edit textclip", "", {"hist"}, {"clip", "older"}},
        ItemCase{"PmClipHistoryClear", "CoClipHistory", "", "edit text", "", {"hist"}, {"clip"}},
        ItemCase{"PmEditMoveApp", "TxClip", "edit text", "", "", {"edit text", "hist"}, {"clip", "older"}},
        ItemCase{
            "PmEditCopyApp", "TxClip", "edit text", "edit text", "", {"edit text", "hist"}, {"clip", "older"}},
        ItemCase{"PmEditMoveClip",
                 "TxClip",
                 "",
                 "",
                 "edit text",
                 {"edit text", "hist"},
                 {"edit text", "clip", "older"}},
        ItemCase{"PmEditCopyClip",
                 "TxClip",
                 "",
                 "edit text",
                 "edit text",
                 {"edit text", "hist"},
                 {"edit text", "clip", "older"}},
        ItemCase{"PmEditClear", "TxClip", "", "", "", {"hist"}, {"clip", "older"}}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.item); });

}  // namespace
}  // namespace relaypad::ui
