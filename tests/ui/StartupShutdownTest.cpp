/*
 * Checks what RelayPad restores from its settings file at the start and what it writes back at
 * exit. A test usually writes the file, starts the program, changes something, closes it and reads
 * the file again; some then drop the app and start a second one on the same file. Frame positions
 * are stored in twips as left, top, width and height but compared as pixel edges, at 15 twips to
 * the pixel.
 */
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/MDIMAINW/MdiMainWndNames.h"

namespace relaypad::ui {
namespace {

using platform::Rect;

// The frame's design geometry, 1020, 1524, 4764, 4572 twips, at 96 dpi.
constexpr Rect kDesignRect{68, 102, 386, 407};

using StartupTest = RelayPadTest;

// Run() does the whole start itself, so the checks are posted beforehand and execute as the first
// events of its loop. The text copied before the start is already the last known clipboard text,
// so it never enters the history. The second event is posted from the first so that the idle tasks
// run in between and pick up the new copy. Exit() then closes the forms and lets Run() return.
TEST_F(StartupTest, BothLoadStepsRunBeforeTheFirstIdlePass) {
  WriteSettings("[Option]\nHistoryNo=5\n");
  clipboard.Copy("on the clipboard before the start");
  bool firstEventSeen = false;
  forms.Post([&] {
    firstEventSeen = true;
    // The frame's load step.
    EXPECT_EQ(State().OwnTaskHandle, windows.OwnTask());
    EXPECT_EQ(State().LastClipText, "on the clipboard before the start");
    // The main window's load step and its first arrangement.
    EXPECT_EQ(Options().HistoryNo, 5);
    EXPECT_EQ(MainForm().Menu(MainWndNames::MnStart).Caption(), "開始!(&S)");
    EXPECT_TRUE(Field(MainWndNames::TxClip).IsVisible());
    EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
    // No idle task has run yet.
    EXPECT_EQ(Field(MainWndNames::CoClipHistory).ListCount(), 0);
    clipboard.Copy("copied after the start");
    forms.Post([&] {
      EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), std::vector<std::string>{"copied after the start"});
      Exit();
    });
  });
  app.emplace(platform, core::ProfileFile(SettingsPath()));
  app->Run();
  // Without this the test would also pass if the posted checks had never been executed.
  EXPECT_TRUE(firstEventSeen);
  EXPECT_EQ(forms.OpenForms(), 0);
}

TEST_F(StartupTest, FirstRunShowsTheDesignGeometryToolbarBothHistoriesAndTheStoppedState) {
  Start();
  EXPECT_EQ(FrameForm().OuterRect(), kDesignRect);
  EXPECT_EQ(FrameForm().State(), platform::WindowState::Normal);
  EXPECT_EQ(MainForm().State(), platform::WindowState::Maximized);
  EXPECT_TRUE(FrameForm().Get(MdiMainWndNames::PiToolBar).IsVisible());
  for (const char* name : {MainWndNames::StHistory, MainWndNames::CoHistory, MainWndNames::StClipHistory,
                           MainWndNames::CoClipHistory}) {
    EXPECT_TRUE(Field(name).IsVisible()) << name;
  }
  // The main window is maximized inside the frame, so the frame's title carries the main window's
  // caption in brackets.
  EXPECT_EQ(FrameForm().DisplayedTitle(), "RelayPad - [停止中]");
  EXPECT_EQ(windows.GetWindowText(FrameHandle()), "RelayPad - [停止中]");
  EXPECT_EQ(MainForm().Caption(), "停止中");
  EXPECT_FALSE(State().running);
  EXPECT_EQ(windows.GetActiveWindow(), FrameHandle());
  EXPECT_EQ(Main().LastFocusControl(), &Field(MainWndNames::TxClip));
}

TEST_F(StartupTest, FirstRunHasTheDefaultOptions) {
  Start();
  const core::Options& o = Options();
  for (bool flag : {o.Top, o.TransWnd, o.ClrText, o.AutoActive, o.AutoDeactive, o.SendByClip, o.ViewToolBar,
                    o.ViewHistory, o.ViewClip}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(o.HistoryNo, 8);
  EXPECT_EQ(o.ClipHistoryNo, 8);
  EXPECT_EQ(o.SendTextKey, "<＜");
}

TEST_F(StartupTest, EveryStartIsStoppedWithEmptyHistoriesAndTargetTitle) {
  Start();
  MainForm().ClickMenu(MainWndNames::MnStart);
  AddTransferHistory({"a"});
  AddClipHistory({"b"});
  Field(MainWndNames::CoAppList).SetText("editor");
  Exit();
  // Exit() closes the forms but leaves the object alive. Dropping it makes the second start rely
  // only on the settings file and the desktop, which both outlive it.
  app.reset();
  Start();
  EXPECT_FALSE(State().running);
  EXPECT_EQ(MainForm().Menu(MainWndNames::MnStart).Caption(), "開始!(&S)");
  EXPECT_EQ(Field(MainWndNames::CoHistory).ListCount(), 0);
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).ListCount(), 0);
  EXPECT_EQ(Field(MainWndNames::CoAppList).Text(), "");
}

TEST_F(StartupTest, ViewToolBarOffLeavesTheStripHiddenAndTheMainWindowFillsTheClientArea) {
  WriteSettings("[Option]\nViewToolBar=No\n");
  Start();
  EXPECT_FALSE(FrameForm().Get(MdiMainWndNames::PiToolBar).IsVisible());
  EXPECT_EQ(MainForm().ClientRect(), FrameForm().ClientRect());
}

TEST_F(StartupTest, ToolbarTakesItsHeightFromTheMainWindow) {
  Start();
  // 612 / 15 = 40.8, rounded to 41 pixels.
  EXPECT_EQ(MainForm().ClientHeight(), FrameForm().ClientHeight() - 41);  // 612 twips
  EXPECT_EQ(MainForm().ClientWidth(), FrameForm().ClientWidth());
}

struct MainPosCase {
  const char* name;
  std::string stored;
  Rect expected;
};

void PrintTo(const MainPosCase& c, std::ostream* os) { *os << c.name; }

class MainPosRestoreTest : public RelayPadTest, public ::testing::WithParamInterface<MainPosCase> {};

TEST_P(MainPosRestoreTest, PlacesTheFrameOrKeepsTheDesign) {
  WriteSettings("[Window]\nMainPos=" + GetParam().stored + "\n");
  Start();
  EXPECT_EQ(FrameForm().OuterRect(), GetParam().expected);
  EXPECT_EQ(FrameForm().State(), platform::WindowState::Normal);
  // The first arrangement already fits the restored frame: the edit box ends 7 pixels above the bottom.
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().bottom, MainForm().ClientHeight() - 7);
}

// 2000 / 15 = 133.3 gives the top at 133, and 5000 / 15 = 333.3 gives a height of 333, so the
// bottom is at 133 + 333 = 466.
constexpr Rect kRestored{100, 133, 500, 466};  // 1500, 2000, 6000, 5000 twips

// Blanks around and between the numbers do not matter, but four numbers are needed or the design
// geometry stays. A stored position counts only if part of the frame would be on the screen. 18000
// twips put the left edge at 1200 and are accepted; 19200 put it at 1280, where the frame only
// touches the screen's edge, and are refused. At -6000 the frame spans -400 to 0 and is refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainPosRestoreTest,
    ::testing::Values(MainPosCase{"AsWritten", " 1500  2000  6000  5000", kRestored},
                      MainPosCase{"TypedByHand", "1500 2000 6000 5000", kRestored},
                      MainPosCase{"SurroundingAndDoubledBlanks", "  1500   2000  6000   5000  ", kRestored},
                      MainPosCase{"NegativeLeft", "-300 2000 6000 5000", {-20, 133, 380, 466}},
                      MainPosCase{"PartlyOffTheRightEdge", "18000 0 6000 5000", {1200, 0, 1600, 333}},
                      MainPosCase{"TouchingTheRightEdgeOnly", "19200 0 6000 5000", kDesignRect},
                      MainPosCase{"EntirelyLeftOfTheScreen", "-6000 0 6000 5000", kDesignRect},
                      MainPosCase{"EntirelyOffTheScreen", "30000 30000 6000 5000", kDesignRect},
                      MainPosCase{"ThreeNumbers", "1500 2000 6000", kDesignRect},
                      MainPosCase{"Empty", "", kDesignRect}, MainPosCase{"NoNumbers", "a b c d", kDesignRect}),
    [](const ::testing::TestParamInfo<MainPosCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, FrameOnASecondScreenIsRestored) {
  // The screens have to be set before Start(), which decides whether the stored position is
  // visible. 24000 / 15 = 1600 lies on the second one, which begins at 1280.
  forms.SetScreens({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}});
  WriteSettings("[Window]\nMainPos=24000 1500 6000 5000\n");
  Start();
  EXPECT_EQ(FrameForm().OuterRect(), (Rect{1600, 100, 2000, 433}));
}

class ShutdownTest : public RelayPadTest {};

TEST_F(ShutdownTest, ExitWritesAllTwelveOptionsAndTheFramePosition) {
  Start();
  Exit();
  EXPECT_EQ(forms.OpenForms(), 0);
  for (const char* flag : {"Top", "TransWnd", "ClrText", "AutoActive", "AutoDeactive", "SendByClip", "ViewToolBar",
                           "ViewHistory", "ViewClip"}) {
    EXPECT_EQ(Stored("Option", flag), "Yes") << flag;
  }
  EXPECT_EQ(StoredForm("HistoryNo"), " 8");
  EXPECT_EQ(StoredForm("ClipHistoryNo"), " 8");
  EXPECT_EQ(StoredForm("SendTextKey"), "<＜");
  // The design twips come back unchanged. Converted from the pixel edges, the top would be 102 *
  // 15 = 1530 instead of 1524.
  EXPECT_EQ(StoredForm("MainPos"), " 1020  1524  4764  4572");
}

// Only the exact "Yes" is known to turn a flag on: "yes" and an empty value both read as off and
// are written back as "No". The number 7.5 is stored as 8 and "abc" as 0, not as the default 8.
// Top is absent from the file, so it keeps its default and is added at exit.
TEST_F(ShutdownTest, StoredFormsAreRewrittenFromWhatWasRead) {
  WriteSettings("[Option]\nClrText=yes\nViewClip=\nHistoryNo=7.5\nClipHistoryNo=abc\nSendTextKey=\n");
  Start();
  EXPECT_FALSE(Options().ClrText);
  EXPECT_FALSE(Options().ViewClip);
  Exit();
  EXPECT_EQ(Stored("Option", "ClrText"), "No");
  EXPECT_EQ(Stored("Option", "ViewClip"), "No");
  EXPECT_EQ(StoredForm("HistoryNo"), " 8");
  EXPECT_EQ(StoredForm("ClipHistoryNo"), " 0");
  EXPECT_EQ(Stored("Option", "SendTextKey"), "");
  EXPECT_EQ(Stored("Option", "Top"), "Yes");
}

TEST_F(ShutdownTest, OptionsChangedDuringTheRunReachTheFileOnlyAtExit) {
  WriteSettings("[Option]\nSendByClip=Yes\n");
  Start();
  Options().SendByClip = false;
  EXPECT_EQ(Stored("Option", "SendByClip"), "Yes");
  Exit();
  EXPECT_EQ(Stored("Option", "SendByClip"), "No");
}

// None of these values is a multiple of 15, so a conversion to pixels and back would change them:
// 1501 becomes pixel 100 and then 1500. The stored numbers survive only because the frame was not
// moved.
TEST_F(ShutdownTest, UnmovedFrameKeepsTheStoredTwips) {
  WriteSettings("[Window]\nMainPos=1501 2002 6003 5004\n");
  Start();
  Exit();
  EXPECT_EQ(StoredForm("MainPos"), " 1501  2002  6003  5004");
}

TEST_F(ShutdownTest, MovedFrameIsStoredAndRestoredAtTheNextStart) {
  Start();
  FrameForm().MoveOuter({200, 150, 600, 500});
  Exit();
  // 200 * 15 = 3000 and 150 * 15 = 2250; the width 400 gives 6000 and the height 350 gives 5250.
  EXPECT_EQ(StoredForm("MainPos"), " 3000  2250  6000  5250");
  app.reset();
  Start();
  EXPECT_EQ(FrameForm().OuterRect(), (Rect{200, 150, 600, 500}));
}

struct StateCase {
  const char* name;
  platform::WindowState state;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class NotNormalAtExitTest : public RelayPadTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NotNormalAtExitTest, LeavesTheStoredPositionAndTheNextStartIsNormal) {
  WriteSettings("[Window]\nMainPos=1500 2000 6000 5000\n");
  Start();
  FrameForm().SetState(GetParam().state);
  windows.CloseWindow(FrameHandle());
  // The single blanks show that the entry was not written again, since a saved position has a
  // blank before its first number and two between the others. Top was not in the file before, so
  // finding it shows that the options were saved all the same.
  EXPECT_EQ(StoredForm("MainPos"), "1500 2000 6000 5000");
  EXPECT_EQ(Stored("Option", "Top"), "Yes");
  app.reset();
  Start();
  EXPECT_EQ(FrameForm().State(), platform::WindowState::Normal);
  EXPECT_EQ(FrameForm().OuterRect(), kRestored);
}

INSTANTIATE_TEST_SUITE_P(States, NotNormalAtExitTest,
                         ::testing::Values(StateCase{"Maximized", platform::WindowState::Maximized},
                                           StateCase{"Minimized", platform::WindowState::Minimized}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShutdownTest, ClosingTheFrameFromItsSystemMenuShutsDownTheSameWay) {
  Start();
  windows.CloseWindow(FrameHandle());
  EXPECT_EQ(forms.OpenForms(), 0);
  EXPECT_EQ(Stored("Option", "ViewClip"), "Yes");
  EXPECT_EQ(StoredForm("MainPos"), " 1020  1524  4764  4572");
}

TEST_F(ShutdownTest, UnwritableSettingsAreReportedOnStandardErrorAndTheProgramEnds) {
  // An ordinary file takes the place of the folder, so no settings file can be created below it.
  // Start() would use the normal path, so its steps are repeated here with this one.
  core::WriteBytes(folder.Path() / "not-a-folder", "");
  app.emplace(platform, core::ProfileFile(folder.Path() / "not-a-folder" / "RELAYPAD.INI"));
  app->ShowFrame();
  app->FocusEditBox();
  ::testing::internal::CaptureStderr();
  Exit();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("could not be saved"), std::string::npos) << errors;
  EXPECT_EQ(forms.OpenForms(), 0);
  // The failure goes to standard error alone; a message box would wait for the user while the
  // program is closing.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace relaypad::ui
