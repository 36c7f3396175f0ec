/*
 * Checks where the main window puts its labels, combo boxes and edit box for different view
 * options, fonts and window states. The fixture does not start the program, so a test can write
 * its settings first and then call Start. Expected positions add up from the top: a margin, then
 * for each shown group a label, a gap, a combo box and a space, with the edit box taking the rest
 * down to the bottom margin. Further tests cover hidden histories that go on collecting and the
 * captions of menus and fields.
 */
#include <ostream>
#include <string>

#include "RelayPadFixture.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using platform::Rect;

class LayoutTest : public RelayPadTest {
 protected:
  int Top(const char* name) { return Field(name).Bounds().top; }
  int W() { return MainForm().ClientWidth(); }
  int H() { return MainForm().ClientHeight(); }
  // Resizes the frame so that the main window's client area gets the height.
  void SetMainClientHeight(int height) {
    const Rect outer = FrameForm().OuterRect();
    // Moving the outer bottom edge by the difference changes the client height by the same amount.
    // The ASSERT makes sure of it, for instance when the frame refuses to become that low.
    FrameForm().MoveOuter({outer.left, outer.top, outer.right, outer.bottom - (H() - height)});
    ASSERT_EQ(H(), height);
  }
};

struct GroupsCase {
  const char* name;
  bool viewHistory;
  bool viewClip;
  // All for a 9 point font. A group of label and combo box takes 14 + 3 + 21 + 5 = 43 pixels,
  // which gives the steps 48, 91 and 134; a combo box or the edit box begins 17 below its label.
  int stHistory, coHistory, stClipHistory, coClipHistory, stClip, txClip;  // tops
};

void PrintTo(const GroupsCase& c, std::ostream* os) { *os << c.name; }

class LayoutGroupsTest : public LayoutTest, public ::testing::WithParamInterface<GroupsCase> {};

// Hidden fields are still given a position, so showing them later starts from sensible bounds.
// With the clipboard history off, its label shares the top of 91 with StClip, the next group.
TEST_P(LayoutGroupsTest, StacksTheShownGroupsAndPlacesHiddenOnesWhereTheNextBegins) {
  const GroupsCase& c = GetParam();
  WriteSettings(std::string("[Option]\nViewHistory=") + (c.viewHistory ? "Yes" : "No") +
                "\nViewClip=" + (c.viewClip ? "Yes" : "No") + "\n");
  Start();
  // F = 9: labels 14 high (13.5 rounds to even), combo boxes 21.
  EXPECT_EQ(Field(MainWndNames::StAppList).Bounds(), (Rect{5, 5, W() - 5, 19}));
  EXPECT_EQ(Top(MainWndNames::CoAppList), 22);
  EXPECT_EQ(Top(MainWndNames::StHistory), c.stHistory);
  EXPECT_EQ(Top(MainWndNames::CoHistory), c.coHistory);
  EXPECT_EQ(Top(MainWndNames::StClipHistory), c.stClipHistory);
  EXPECT_EQ(Top(MainWndNames::CoClipHistory), c.coClipHistory);
  EXPECT_EQ(Top(MainWndNames::StClip), c.stClip);
  // The edit box alone has no fixed height: it ends 7 above the client area's lower edge, whatever
  // groups stand above it.
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds(), (Rect{5, c.txClip, W() - 5, H() - 7}));
  for (const char* name :
       {MainWndNames::StAppList, MainWndNames::CoAppList, MainWndNames::StHistory, MainWndNames::CoHistory,
        MainWndNames::StClipHistory, MainWndNames::CoClipHistory, MainWndNames::StClip, MainWndNames::TxClip}) {
    EXPECT_EQ(Field(name).Bounds().left, 5) << name;
    EXPECT_EQ(Field(name).Bounds().Width(), W() - 10) << name;
  }
  for (const char* name :
       {MainWndNames::StAppList, MainWndNames::CoAppList, MainWndNames::StClip, MainWndNames::TxClip}) {
    EXPECT_TRUE(Field(name).IsVisible());
  }
  EXPECT_EQ(Field(MainWndNames::StHistory).IsVisible(), c.viewHistory);
  EXPECT_EQ(Field(MainWndNames::CoHistory).IsVisible(), c.viewHistory);
  EXPECT_EQ(Field(MainWndNames::StClipHistory).IsVisible(), c.viewClip);
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).IsVisible(), c.viewClip);
}

// Hiding either group moves StClip up by 43 to 91, and hiding both moves it to 48, directly below
// the window list.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutGroupsTest,
                         ::testing::Values(GroupsCase{"BothShown", true, true, 48, 65, 91, 108, 134, 151},
                                           GroupsCase{"OnlyViewClipOff", true, false, 48, 65, 91, 108, 91, 108},
                                           GroupsCase{"OnlyViewHistoryOff", false, true, 48, 65, 48, 65, 91, 108},
                                           GroupsCase{"BothHidden", false, false, 48, 65, 48, 65, 48, 65}),
                         [](const ::testing::TestParamInfo<GroupsCase>& info) {
                           return std::string(info.param.name);
                         });

struct FontCase {
  double points;
  int labelHeight;
};

// Prints the size in a failure message instead of the bytes of the struct.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.points << " points"; }

class LayoutFontTest : public LayoutTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(LayoutFontTest, LabelHeightIsOneAndAHalfTimesTheFontSizeRoundedToEven) {
  Start();
  MainForm().SetFontPoints(GetParam().points);
  // The new font is followed by an explicit arrangement, so that the checks do not depend on a
  // resize.
  Main().LayoutMainWnd();
  const int h = GetParam().labelHeight;
  EXPECT_EQ(Field(MainWndNames::StAppList).Bounds().Height(), h);
  EXPECT_EQ(Top(MainWndNames::CoAppList), 5 + h + 3);
  EXPECT_EQ(Top(MainWndNames::StHistory), 5 + h + 3 + 21 + 5);
  EXPECT_EQ(Field(MainWndNames::StClip).Bounds().Height(), h);
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().bottom, H() - 7);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutFontTest,
                         ::testing::Values(FontCase{8, 12}, FontCase{9, 14}, FontCase{10, 15}, FontCase{11, 16},
                                           FontCase{12, 18}, FontCase{13, 20}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           // The sizes listed are whole numbers, so the cast loses nothing and the
                           // names stay unique; a name may not contain a decimal point.
                           return std::to_string(static_cast<int>(info.param.points)) + "Points";
                         });

// The edit box begins at 151 and should end at 40 - 7 = 33, which would be a negative height. It
// is held at one pixel and keeps its top, although that lies below the visible area.
TEST_F(LayoutTest, LowClientAreaLeavesTheEditBoxOnePixelHigh) {
  Start();
  SetMainClientHeight(40);
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().Height(), 1);
  EXPECT_EQ(Top(MainWndNames::TxClip), 151);
}

// At the least height the frame keeps, the edit box shows two whole lines with every group shown, whatever the
// view options and the font.
TEST_F(LayoutTest, TheLeastClientHeightKeepsTwoLinesOfTheEditBoxWithEveryGroup) {
  for (const bool viewHistory : {true, false}) {
    for (const double points : {9.0, 20.0}) {
      SCOPED_TRACE(std::to_string(viewHistory) + " " + std::to_string(points));
      WriteSettings(viewHistory ? "[Option]\nViewHistory=Yes\n" : "[Option]\nViewHistory=No\n");
      Start();
      MainForm().SetFontPoints(points);
      Main().LayoutMainWnd();
      // Read while the options are still as stored, so with the history hidden in half of the
      // rounds the least height must already leave room for it.
      const int least = MainForm().MinimumClientSize().Height();
      // Now every group takes up space, which is the tightest case for the edit box at that
      // height.
      Options().ViewHistory = Options().ViewClip = true;
      SetMainClientHeight(least);
      EXPECT_EQ(Field("TxClip").Bounds().Height(), Field("TxClip").HeightForLines(2));
      // Ends this round's program, so that the next round can write other settings and start
      // afresh.
      Exit();
    }
  }
}

TEST_F(LayoutTest, EveryResizeArrangesTheFieldsAgain) {
  Start();
  SetMainClientHeight(400);
  // 151 above the edit box and 7 below it make the 158 that are not its own.
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().Height(), 400 - 158);
  const Rect outer = FrameForm().OuterRect();
  FrameForm().MoveOuter({outer.left, outer.top, outer.right + 100, outer.bottom});
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().Width(), W() - 10);
}

TEST_F(LayoutTest, MinimizingKeepsThePositionsAndRestoringArrangesAgain) {
  Start();
  const Rect before = Field(MainWndNames::TxClip).Bounds();
  FrameForm().SetState(platform::WindowState::Minimized);
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds(), before);
  EXPECT_TRUE(Field(MainWndNames::TxClip).IsVisible());
  // While minimized only the visibility follows the options.
  Options().ViewHistory = false;
  // Called by hand because nothing resizes here. StClip staying at 134 instead of going to 91
  // shows that positions are left alone while the combo box is hidden.
  Main().LayoutMainWnd();
  EXPECT_FALSE(Field(MainWndNames::CoHistory).IsVisible());
  EXPECT_EQ(Top(MainWndNames::StClip), 134);
  // Put back before restoring, so that the arrangement made then can be compared with the bounds
  // from the start.
  Options().ViewHistory = true;
  FrameForm().SetState(platform::WindowState::Normal);
  EXPECT_TRUE(Field(MainWndNames::CoHistory).IsVisible());
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds(), before);
}

TEST_F(LayoutTest, MaximizedFrameArrangesForTheWholeScreen) {
  Start();
  FrameForm().SetState(platform::WindowState::Maximized);
  // The screen is 1280 wide, and 8 pixels in all are lost between its edges and the client area.
  EXPECT_EQ(W(), 1280 - 8);
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds(), (Rect{5, 151, W() - 5, H() - 7}));
}

// The view options decide only what is shown: the copied text enters the hidden list, and it is
// there as soon as the field is made visible.
TEST_F(LayoutTest, HiddenHistoriesStillCollectTexts) {
  WriteSettings("[Option]\nViewHistory=No\nViewClip=No\n");
  Start();
  clipboard.Copy("copied while hidden");
  Pass();
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), std::vector<std::string>{"copied while hidden"});
  Options().ViewClip = true;
  Main().LayoutMainWnd();
  EXPECT_TRUE(Field(MainWndNames::CoClipHistory).IsVisible());
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).Text(), "copied while hidden");
}

TEST_F(LayoutTest, MenuBarAndFieldCaptionsAreTheProgramsOwn) {
  Start();
  // The & stays part of a caption and marks the access key, so the comparison covers the keys as
  // well as the words.
  const std::vector<std::pair<const char*, const char*>> captions = {
      {MainWndNames::MnEdit, "編集(&E)"},
      {MainWndNames::MnEditFromHistory, "転送履歴呼び出し(&H)"},
      {MainWndNames::MnEditFromClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴から貼り付け(&B)"},
      {MainWndNames::MnEditClear, "編集ﾃｷｽﾄｸﾘｱ(&C)"},
      {MainWndNames::MnEditHistClear, "転送履歴ｸﾘｱ(&I)"},
      {MainWndNames::MnEditClipHistClear, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴ｸﾘｱ(&O)"},
      {MainWndNames::MnEditExit, "終了(&X)"},
      {MainWndNames::MnTrans, "転送(&T)"},
      {MainWndNames::MnTransMoveApp, "ｳｨﾝﾄﾞｳに移動(&M)"},
      {MainWndNames::MnTransCopyApp, "～ｺﾋﾟｰ(&C)"},
      {MainWndNames::MnTransCopyAppHist, "～転送履歴をｺﾋﾟｰ(&H)"},
      {MainWndNames::MnTransCopyAppClip, "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&B)"},
      {MainWndNames::MnTransMoveClip, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動(&V)"},
      {MainWndNames::MnTransCopyClip, "～ｺﾋﾟｰ(&P)"},
      {MainWndNames::MnTransCopyClipHist, "～転送履歴をｺﾋﾟｰ(&I)"},
      {MainWndNames::MnTransCopyClipClip, "～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O)"},
      {MainWndNames::MnStart, "開始!(&S)"},
      {MainWndNames::MnOption, "ｵﾌﾟｼｮﾝ(&O)"},
      {MainWndNames::MnOptAct, "動作(&A)..."},
      {MainWndNames::MnOptView, "表示(&V)..."},
      {MainWndNames::MnOptEnv, "環境(&E)..."},
      {MainWndNames::MnHelp, "ﾍﾙﾌﾟ(&H)"},
      {MainWndNames::MnHelpAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)"},
  };
  for (const auto& [name, caption] : captions) EXPECT_EQ(MainForm().Menu(name).Caption(), caption) << name;
  EXPECT_EQ(Field(MainWndNames::StAppList).Text(), "転送対象ウィンドウ(&W)");
  EXPECT_EQ(Field(MainWndNames::StHistory).Text(), "転送履歴(&R)");
  EXPECT_EQ(Field(MainWndNames::StClipHistory).Text(), "クリップボードの履歴(&B)");
  EXPECT_EQ(Field(MainWndNames::StClip).Text(), "編集テキスト(&X)");
}

}  // namespace
}  // namespace relaypad::ui
