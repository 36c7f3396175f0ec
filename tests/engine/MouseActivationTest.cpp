/*
 * Moves a simulated cursor over windows and checks what the mouse tracker makes of it: which
 * window becomes active, which title lands in the target box and where popups are asked for. The
 * pass helpers place the cursor and run exactly one tracking pass, so a test decides what happens
 * between two passes, such as a window becoming active unseen. The tracker remembers earlier
 * passes, which makes their number and order part of what is tested.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/MouseActivation.h"

namespace relaypad::engine {
namespace {

using platform::Point;

class MouseActivationTest : public EngineTest {
 protected:
  // TransWnd starts off so that the target box stays untouched unless a test turns it on. The
  // editor has to exist before the pass, which needs its handle.
  MouseActivationTest() {
    editor = AddActiveWindow("editor");
    state.options.TransWnd = false;
    Pass();  // the editor is the last active window, the cursor rests over it
  }

  // One pass with the cursor at the point over the window (the desktop when 0).
  void PassOver(platform::WindowHandle window, Point at) {
    windows.MoveCursor(at, window == 0 ? windows.GetDesktopHwnd() : window);
    tracker.TrackMouseActivation();
  }
  void OverEditor(Point at = kEditorPoint) { PassOver(editor, at); }
  void OverRelayPad(Point at = kRelayPadPoint) { PassOver(Frame(), at); }
  void Pass() { OverEditor(); }

  static constexpr Point kEditorPoint{700, 100};
  static constexpr Point kRelayPadPoint{150, 150};

  platform::WindowHandle editor = 0;
  // Built before the constructor body runs, so the setup pass already goes through this tracker
  // and is the past that a test's first pass is compared with.
  MouseActivation tracker{engine};
};

TEST_F(MouseActivationTest, AutoActiveSwitchesBothWaysAsTheCursorCrosses) {
  state.options.AutoActive = true;
  OverRelayPad();
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  EXPECT_TRUE(TxClip().HasFocus());
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(MouseActivationTest, AutoActiveLeavingForTheDesktopActivatesTheLastWindow) {
  state.options.AutoActive = true;
  OverRelayPad();
  PassOver(0, {1000, 900});
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

// The setup pass already had the cursor over the editor, so going from x 700 to 710 and 720
// crosses no border, and movement alone must not switch.
TEST_F(MouseActivationTest, AutoActiveDoesNotSwitchWhileTheCursorStaysOverTheEditor) {
  state.options.AutoActive = true;
  windows.Activate(Frame());  // for example a running copy made RelayPad active
  OverEditor({710, 100});
  OverEditor({720, 100});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

TEST_F(MouseActivationTest, WithBothOptionsOffNothingIsSwitched) {
  state.running = true;
  OverRelayPad();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  windows.Activate(Frame());
  OverEditor({710, 100});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

TEST_F(MouseActivationTest, AutoDeactiveWhileStoppedSwitchesNothing) {
  state.options.AutoDeactive = true;
  OverRelayPad();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  windows.Activate(Frame());
  OverEditor({710, 100});
  OverEditor({720, 110});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

// The setup pass left the cursor at (700, 100), so both still passes see no change; one pixel to x
// 701 is then enough.
TEST_F(MouseActivationTest, AutoDeactiveWhileRunningGivesTheActivationBackOnTheFirstMovement) {
  state.options.AutoDeactive = true;
  state.running = true;
  windows.Activate(Frame());
  OverEditor();  // held still
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  OverEditor({701, 100});
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(MouseActivationTest, AutoDeactiveCountsOnlyMovementsMadeWhileRelayPadIsActive) {
  state.options.AutoDeactive = true;
  state.running = true;
  // The cursor moved to rest, then a copy made RelayPad active, and no pass ran in between.
  windows.Activate(Frame());
  // This differs from the (700, 100) of the setup pass, but the move may predate the activation,
  // so the pass just sets the point from which (761, 140) is measured.
  OverEditor({760, 140});
  OverEditor({760, 140});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  OverEditor({761, 140});
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(MouseActivationTest, AutoDeactiveCountsNoMoveAcrossAHandBackThatNoPassSaw) {
  state.options.AutoDeactive = true;
  state.running = true;
  windows.Activate(Frame());
  OverEditor({760, 140});
  OverEditor({761, 140});  // moved while RelayPad was active: the activation goes back to the editor
  ASSERT_EQ(windows.GetActiveWindow(), editor);
  // The pointer came to rest, and a copy made RelayPad active again, with no pass in between.
  windows.Activate(Frame());
  // One pixel off the last seen (761, 140), yet that point belongs to the earlier activation. No
  // pass saw the editor active in between, so the tracker must not carry the point across its own
  // hand-back.
  OverEditor({762, 140});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  OverEditor({762, 140});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

TEST_F(MouseActivationTest, AutoDeactiveDoesNotMakeTwoOtherProgramsTakeTheActivationFromEachOther) {
  state.options.AutoDeactive = true;
  state.running = true;
  const platform::WindowHandle second = AddWindow("second");
  windows.Activate(second);
  for (int x = 0; x < 6; ++x) {
    PassOver(second, {600 + 10 * x, 300});
    EXPECT_EQ(windows.GetActiveWindow(), second) << "pass " << x;
  }
  // Activating a window from the test does not enter this record, so an empty one means that six
  // moving passes made no request.
  EXPECT_TRUE(windows.ActivationRequests().empty());
  EXPECT_EQ(state.LastActiveWindow, second);
}

TEST_F(MouseActivationTest, AutoActiveReturnsToTheWindowActiveBeforeRelayPadNotAnEarlierOne) {
  state.options.AutoActive = true;
  const platform::WindowHandle second = AddWindow("second");
  windows.Activate(second);
  PassOver(second, {650, 300});
  OverRelayPad();
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), second);
}

TEST_F(MouseActivationTest, EnteringRelayPadWhileItIsActiveDoesNotFocusTheEditBoxAgain) {
  state.options.AutoActive = true;
  windows.Activate(Frame());
  CoAppList().SetFocus();
  OverRelayPad();
  EXPECT_TRUE(CoAppList().HasFocus());
}

TEST_F(MouseActivationTest, NoActiveWindowLeavesNothingToReturnTo) {
  state.options.AutoActive = true;
  windows.Activate(0);
  // Seeing no active window replaces the remembered editor with 0, so leaving RelayPad later has
  // nothing to activate.
  Pass();
  EXPECT_EQ(state.LastActiveWindow, 0u);
  windows.Activate(Frame());
  OverRelayPad();
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

TEST_F(MouseActivationTest, ClosedLastWindowIsNotActivated) {
  state.options.AutoActive = true;
  OverRelayPad();
  // No pass runs between the closing and the leaving, so the handle remembered from before is
  // stale when the cursor reaches the desktop.
  windows.CloseWindow(editor);
  windows.Activate(Frame());
  PassOver(0, {1000, 900});
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

TEST_F(MouseActivationTest, TargetIsTakenOncePerActivationOfRelayPad) {
  state.options.TransWnd = true;
  windows.Activate(Frame());
  OverRelayPad();
  EXPECT_EQ(CoAppList().Text(), "editor");
  CoAppList().SetText("changed by the user");
  OverRelayPad({160, 150});
  OverRelayPad({170, 150});
  EXPECT_EQ(CoAppList().Text(), "changed by the user");

  windows.Activate(editor);
  // This pass lets the tracker see another window active; the next activation of RelayPad then
  // counts as a new one and takes the title afresh.
  Pass();
  windows.Activate(Frame());
  OverRelayPad();
  EXPECT_EQ(CoAppList().Text(), "editor");
}

TEST_F(MouseActivationTest, TargetIsNotTakenWithTransWndOff) {
  CoAppList().SetText("kept");
  windows.Activate(Frame());
  OverRelayPad();
  EXPECT_EQ(CoAppList().Text(), "kept");
}

TEST_F(MouseActivationTest, AutoActiveTakesTheTargetWhenTheCursorActivatesRelayPad) {
  state.options.AutoActive = true;
  state.options.TransWnd = true;
  OverRelayPad();
  EXPECT_EQ(CoAppList().Text(), "editor");
}

TEST_F(MouseActivationTest, UnknownOwnTaskNeverTakesTheDesktopForRelayPad) {
  // An own task of 0 means not known yet and must match nothing: with the desktop taken for
  // RelayPad, the tap would open a popup there.
  state.OwnTaskHandle = 0;
  state.options.AutoActive = true;
  windows.TapKey(platform::kVkRightButton);
  PassOver(0, {1000, 900});
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_TRUE(mainWindow.popups.empty());
}

TEST_F(MouseActivationTest, OwnTaskUnknownAtStartIsTakenOnceTheFrameIsListed) {
  state.OwnTaskHandle = 0;  // the window system listed the frame only after it was shown
  state.options.AutoActive = true;
  OverRelayPad();
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(MouseActivationTest, FrameActiveBeforeItIsListedIsNotTakenForTheLastActiveWindow) {
  state.options.AutoActive = true;
  state.options.TransWnd = true;
  mainWindow.frameListed = false;
  windows.Activate(Frame());
  // RelayPad is active but not yet listed in this pass; stored as the last active window, it would
  // be what leaving activates, and its title would become the target.
  OverRelayPad();
  mainWindow.frameListed = true;
  OverRelayPad();
  // Leaving gives the activation back to the editor, not to RelayPad itself, which is not the target either.
  OverEditor();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_EQ(CoAppList().Text(), "editor");
}

TEST_F(MouseActivationTest, RightButtonOverRelayPadAsksForThePopupAtTheCursor) {
  windows.TapKey(platform::kVkRightButton);
  OverRelayPad({123, 234});
  EXPECT_EQ(mainWindow.popups, (std::vector<Point>{{123, 234}}));
  OverRelayPad({124, 234});
  EXPECT_EQ(mainWindow.popups.size(), 1u);
}

TEST_F(MouseActivationTest, RightButtonPressedAfterAMoveWithinThePassAsksAtTheNewPlace) {
  // The hook runs when the pass reads the key, after the cursor was placed at y 150. A position
  // read before the key would put the popup there instead of at y 300.
  windows.BeforeNextKeyStateRead([this] {
    windows.MoveCursor({150, 300}, Frame());
    windows.TapKey(platform::kVkRightButton);
  });
  OverRelayPad({150, 150});
  EXPECT_EQ(mainWindow.popups, (std::vector<Point>{{150, 300}}));
}

TEST_F(MouseActivationTest, RightButtonHeldDownAsksAgainOnEveryPass) {
  windows.PressKey(platform::kVkRightButton);
  OverRelayPad();
  OverRelayPad();
  EXPECT_EQ(mainWindow.popups.size(), 2u);
  windows.ReleaseKey(platform::kVkRightButton);
  OverRelayPad();
  EXPECT_EQ(mainWindow.popups.size(), 2u);
}

TEST_F(MouseActivationTest, RightButtonOverAnotherProgramIsIgnoredAndNotTakenLater) {
  windows.TapKey(platform::kVkRightButton);
  // This pass uses up the tap though it shows nothing; otherwise the popup would appear late, on
  // entering RelayPad.
  OverEditor();
  PassOver(0, {1000, 900});
  OverRelayPad();
  EXPECT_TRUE(mainWindow.popups.empty());
}

TEST_F(MouseActivationTest, RightButtonWorksWhateverTheStateAndOptions) {
  state.running = true;
  state.options.AutoActive = true;
  state.options.AutoDeactive = true;
  windows.TapKey(platform::kVkRightButton);
  OverRelayPad();
  EXPECT_EQ(mainWindow.popups.size(), 1u);
}

}  // namespace
}  // namespace relaypad::engine
