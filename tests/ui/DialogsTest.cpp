/*
 * Drives the options dialogs and the about box through simulated forms and checks how they look,
 * how they close and what they change. A test hands Open a script; the menu click shows the dialog
 * modally and plays that script as the user. When Open returns, the test looks at the live
 * options, the main window's fields, the messages or the stored settings. The running program and
 * its options last for the whole test, so a later Open builds on what an earlier one changed. Two
 * parameterised suites feed the count and request text fields from tables of typed input and
 * expected result.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "engine/Messages.h"
#include "platform/Twips.h"
#include "ui/ABOUTWND/AboutWndNames.h"
#include "ui/ACTOPT/ActOptWndNames.h"
#include "ui/ENVOPT/EnvOptWndNames.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/MDIMAINW/MdiMainWndNames.h"
#include "ui/VIEWOPT/ViewOptWndNames.h"

namespace relaypad::ui {
namespace {

using platform::Rect;
using platform::sim::SimForm;
using Texts = std::vector<std::string>;

class DialogsTest : public RelayPadTest {
 protected:
  // Runs before the test body, so the dialogs open on the starting options. Several tests rely on
  // these, such as a transfer history count of 8 and a ticked SendByClip.
  DialogsTest() { Start(); }

  // Opens the dialog from the menu; the script plays the user while it is open.
  void Open(const char* item, std::function<void(SimForm&)> script) {
    // The script has to be registered before the click, because the dialog is modal and the click
    // returns only after it has closed. That is also why scripts can capture the test's locals by
    // reference.
    forms.OnNextModal(std::move(script));
    MainForm().ClickMenu(item);
    // Catches a menu item that opened nothing. ASSERT returns from this helper alone, not from the
    // calling test.
    ASSERT_FALSE(forms.Modals().empty());
  }
  // Looks at the dialog opened last, so at least one Open must have come before. closedBySim marks
  // a dialog that the script left open.
  bool ClosedByTheUser() const { return !forms.Modals().back().closedBySim; }
  // The controls the Tab key reaches, in its order.
  static Texts TabOrder(const SimForm& dialog) {
    // Relies on the design listing its controls in tab order. Controls without a tab stop drop
    // out, as the labels and spin controls of the environment dialog do.
    Texts names;
    for (const platform::ControlDesign& control : dialog.Design().controls) {
      if (control.tabStop) names.push_back(control.name);
    }
    return names;
  }

  // Where a dialog of that outer size in twips lies when centred over the frame.
  Rect Centred(int widthTwips, int heightTwips) {
    const Rect frame = FrameForm().OuterRect();
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel, and 3756 twips come
    // to about 250 pixels.
    const int width = platform::TwipsToPixels(widthTwips, 96);
    const int height = platform::TwipsToPixels(heightTwips, 96);
    // Half of the spare space goes on either side, with no limit at the screen edges. For a frame
    // 400 wide starting at 200 and a dialog 250 wide, left is 200 + 150 / 2 = 275 and right is
    // 525.
    const int left = frame.left + (frame.Width() - width) / 2;
    const int top = frame.top + (frame.Height() - height) / 2;
    return {left, top, left + width, top + height};
  }
};

// ---------------------------------------------------------------------------
// ActOptWnd

struct ActBox {
  const char* box;
  // A pointer to member, so that one loop can read the option belonging to a box from the saved
  // copy as well as from the live options.
  bool core::Options::*option;
};

// The test below runs one round per row, so a new box is covered by adding a row here and its name
// to the expected tab order.
constexpr ActBox kActBoxes[] = {
    {ActOptWndNames::ChOptTransWnd, &core::Options::TransWnd},
    {ActOptWndNames::ChOptClrText, &core::Options::ClrText},
    {ActOptWndNames::ChOptAutoAct, &core::Options::AutoActive},
    {ActOptWndNames::ChOptAutoDeact, &core::Options::AutoDeactive},
    {ActOptWndNames::ChOptSendByClip, &core::Options::SendByClip},
};

// Flips one box per round and compares every option in the table after OK, so a box tied to the
// wrong option fails twice: once for the option that did not flip and once for the one that did.
// The options are not reset between rounds, so a round starts from the flips of the earlier ones.
TEST_F(DialogsTest, ActionOptionsShowTheOptionsAndOkTakesTheBoxes) {
  for (const ActBox& changed : kActBoxes) {
    SCOPED_TRACE(changed.box);
    // Has to be a copy, because Options() refers to the live options that OK is about to change.
    const core::Options before = Options();
    Open(MainWndNames::MnOptAct, [&](SimForm& dialog) {
      EXPECT_EQ(dialog.Caption(), "動作オプション");
      // SendByClip comes last in the tab order, after the two buttons.
      EXPECT_EQ(TabOrder(dialog),
                (Texts{ActOptWndNames::ChOptTransWnd, ActOptWndNames::ChOptClrText, ActOptWndNames::ChOptAutoAct,
                       ActOptWndNames::ChOptAutoDeact, ActOptWndNames::BtOK, ActOptWndNames::BtCancel,
                       ActOptWndNames::ChOptSendByClip}));
      EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(ActOptWndNames::ChOptTransWnd));
      EXPECT_EQ(dialog.OuterRect(), Centred(5592, 2232));
      for (const ActBox& box : kActBoxes) EXPECT_EQ(dialog.Get(box.box).Checked(), before.*box.option) << box.box;
      dialog.Get(changed.box).Click();
      dialog.Get(ActOptWndNames::BtOK).Click();
    });
    EXPECT_TRUE(ClosedByTheUser());
    for (const ActBox& box : kActBoxes) {
      // Comparing addresses works because both loops walk kActBoxes by reference. With a loop
      // variable held by value no row would ever match.
      const bool expected = &box == &changed ? !(before.*box.option) : before.*box.option;
      EXPECT_EQ(Options().*box.option, expected) << box.box;
    }
  }
}

// Each dialog gets a change that OK would have stored and is then left by Cancel or Esc, so the
// options must still equal the copy taken at the start.
TEST_F(DialogsTest, CancelAndEscChangeNothing) {
  const core::Options before = Options();
  Open(MainWndNames::MnOptAct, [](SimForm& dialog) {
    dialog.Get(ActOptWndNames::ChOptTransWnd).Click();
    dialog.Get(ActOptWndNames::BtCancel).Click();
  });
  EXPECT_TRUE(ClosedByTheUser());
  Open(MainWndNames::MnOptView, [](SimForm& dialog) {
    dialog.Get(ViewOptWndNames::ChOptTop).Click();
    // Esc goes to a check box and not to a button, so it must work as Cancel wherever the focus
    // is.
    dialog.Get(ViewOptWndNames::ChOptViewToolBar).Type(27);
  });
  EXPECT_TRUE(ClosedByTheUser());
  Open(MainWndNames::MnOptEnv, [](SimForm& dialog) {
    // A count within the range, so that nothing but Cancel keeps it from being stored.
    dialog.Get(EnvOptWndNames::EdHistoryNo).SetText("3");
    dialog.Get(EnvOptWndNames::BtCancel).Click();
  });
  EXPECT_EQ(Options().TransWnd, before.TransWnd);
  EXPECT_EQ(Options().Top, before.Top);
  EXPECT_EQ(Options().HistoryNo, before.HistoryNo);
}

// Enter is typed into a check box and not on the OK button. The box starts ticked, so the click
// clears it and the implied OK has to store false.
TEST_F(DialogsTest, EnterInADialogPressesOk) {
  Open(MainWndNames::MnOptAct, [](SimForm& dialog) {
    dialog.Get(ActOptWndNames::ChOptSendByClip).Click();
    dialog.Get(ActOptWndNames::ChOptSendByClip).Type(13);
  });
  EXPECT_TRUE(ClosedByTheUser());
  EXPECT_FALSE(Options().SendByClip);
}

// The frame is 400 pixels wide and starts at -250, and the dialog is about 373 wide, so its left
// edge falls near -237. A dialog pushed back onto the screen would fail both checks.
TEST_F(DialogsTest, DialogIsCentredOverTheFrameEvenPartlyOffTheScreen) {
  FrameForm().MoveOuter({-250, -40, 150, 300});
  Open(MainWndNames::MnOptAct, [&](SimForm& dialog) {
    EXPECT_EQ(dialog.OuterRect(), Centred(5592, 2232));
    EXPECT_LT(dialog.OuterRect().left, 0);
    dialog.Get(ActOptWndNames::BtCancel).Click();
  });
}

// Both copies happen while the modal dialog holds up the idle tasks. The Pass after it finds just
// the clipboard's latest content, so the history gets the single entry "second".
TEST_F(DialogsTest, IdleTasksDoNotRunWhileADialogIsOpenSoOnlyTheLastCopyIsSeen) {
  Open(MainWndNames::MnOptAct, [&](SimForm& dialog) {
    clipboard.Copy("first");
    clipboard.Copy("second");
    dialog.Get(ActOptWndNames::BtOK).Click();
  });
  Pass();
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"second"});
}

// ---------------------------------------------------------------------------
// ViewOptWnd

class ViewOptionsTest : public DialogsTest {
 protected:
  // Opens the dialog, sets the boxes and presses OK.
  void SetViewOptions(bool toolbar, bool history, bool clip) {
    // SetChecked gives a box a fixed state where Click would toggle it, so a test can call this
    // repeatedly without knowing what the dialog shows. The box for Top keeps its state.
    Open(MainWndNames::MnOptView, [=](SimForm& dialog) {
      dialog.Get(ViewOptWndNames::ChOptViewToolBar).SetChecked(toolbar);
      dialog.Get(ViewOptWndNames::ChOptViewHistory).SetChecked(history);
      dialog.Get(ViewOptWndNames::ChOptViewClip).SetChecked(clip);
      dialog.Get(ViewOptWndNames::BtOK).Click();
    });
  }
  int Top(const char* name) { return Field(name).Bounds().top; }
  int TxClipHeight() { return Field(MainWndNames::TxClip).Bounds().Height(); }
};

TEST_F(ViewOptionsTest, ShowsTheOptionsCentred) {
  // Set on the live options before the dialog opens, so that one box has to come up cleared while
  // the other three are ticked.
  Options().ViewClip = false;
  Open(MainWndNames::MnOptView, [&](SimForm& dialog) {
    EXPECT_EQ(dialog.Caption(), "表示オプション");
    EXPECT_EQ(TabOrder(dialog), (Texts{ViewOptWndNames::ChOptTop, ViewOptWndNames::ChOptViewToolBar,
                                       ViewOptWndNames::ChOptViewHistory, ViewOptWndNames::ChOptViewClip,
                                       ViewOptWndNames::BtOK, ViewOptWndNames::BtCancel}));
    EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(ViewOptWndNames::ChOptTop));
    EXPECT_EQ(dialog.OuterRect(), Centred(4476, 1932));
    EXPECT_TRUE(dialog.Get(ViewOptWndNames::ChOptTop).Checked());
    EXPECT_TRUE(dialog.Get(ViewOptWndNames::ChOptViewToolBar).Checked());
    EXPECT_TRUE(dialog.Get(ViewOptWndNames::ChOptViewHistory).Checked());
    EXPECT_FALSE(dialog.Get(ViewOptWndNames::ChOptViewClip).Checked());
    dialog.Get(ViewOptWndNames::BtCancel).Click();
  });
}

// A group takes 14 for the label, 3 for the gap, 21 for the combo box and 5 below, together 43
// pixels. Without the transfer history StClip therefore moves from 134 up to 91. No Pass comes
// between OK and the checks, so the fields must already be rearranged when the dialog has closed.
TEST_F(ViewOptionsTest, HidingTheTransferHistoryRearrangesAtOnce) {
  SetViewOptions(true, false, true);
  EXPECT_FALSE(Options().ViewHistory);
  EXPECT_FALSE(Field(MainWndNames::StHistory).IsVisible());
  EXPECT_FALSE(Field(MainWndNames::CoHistory).IsVisible());
  EXPECT_EQ(Top(MainWndNames::StClipHistory), 48);
  EXPECT_EQ(Top(MainWndNames::StClip), 91);
  SetViewOptions(true, true, true);
  EXPECT_TRUE(Field(MainWndNames::CoHistory).IsVisible());
  EXPECT_EQ(Top(MainWndNames::StClip), 134);
}

// Hiding the toolbar gives its 41 pixels to the main window, and the edit box takes them all
// because it is the field that stretches to the bottom. Showing the toolbar again must bring back
// the exact height from before.
TEST_F(ViewOptionsTest, HidingTheToolbarRearrangesThroughTheResize) {
  const int before = TxClipHeight();
  SetViewOptions(false, true, true);
  EXPECT_FALSE(Options().ViewToolBar);
  EXPECT_FALSE(FrameForm().Get(MdiMainWndNames::PiToolBar).IsVisible());
  EXPECT_EQ(TxClipHeight(), before + 41);
  SetViewOptions(true, true, true);
  EXPECT_TRUE(FrameForm().Get(MdiMainWndNames::PiToolBar).IsVisible());
  EXPECT_EQ(TxClipHeight(), before);
}

// A single OK changes both the size of the main window and the set of shown groups. An arrangement
// made by the resize with the old history settings would leave StClip at 134 instead of 48.
TEST_F(ViewOptionsTest, ToolbarAndHistoriesTogetherRearrangeWithTheNewHistorySettings) {
  SetViewOptions(false, false, false);
  EXPECT_FALSE(Field(MainWndNames::CoHistory).IsVisible());
  EXPECT_FALSE(Field(MainWndNames::CoClipHistory).IsVisible());
  EXPECT_EQ(Top(MainWndNames::StClip), 48);
  // Measured after the toolbar has gone, so the last arrangement must have used the new client
  // height.
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().bottom, MainForm().ClientHeight() - 7);
}

TEST_F(ViewOptionsTest, OkWithNothingChangedLeavesTheWindowUntouched) {
  // The odd position is a marker, since a new arrangement would put the label back in its place.
  // Move takes left, top, width and height, so 1, 2, 3, 4 gives a right edge of 4 and a bottom
  // edge of 6.
  Field(MainWndNames::StClip).Move(1, 2, 3, 4);
  SetViewOptions(true, true, true);
  EXPECT_EQ(Field(MainWndNames::StClip).Bounds(), (Rect{1, 2, 4, 6}));
}

// The displaced label shows that changing Top alone rearranges nothing. The keep-above state is
// read after a Pass both times, which gives the idle tasks the chance to carry the option over to
// the frame.
TEST_F(ViewOptionsTest, TopOnlyChangesTheOptionAndTheKeepAboveState) {
  Pass();
  ASSERT_TRUE(windows.KeepsAbove(FrameHandle()));
  Field(MainWndNames::StClip).Move(1, 2, 3, 4);
  Open(MainWndNames::MnOptView, [](SimForm& dialog) {
    dialog.Get(ViewOptWndNames::ChOptTop).Click();
    dialog.Get(ViewOptWndNames::BtOK).Click();
  });
  EXPECT_FALSE(Options().Top);
  EXPECT_EQ(Field(MainWndNames::StClip).Bounds(), (Rect{1, 2, 4, 6}));
  Pass();
  EXPECT_FALSE(windows.KeepsAbove(FrameHandle()));
}

// ---------------------------------------------------------------------------
// EnvOptWnd

class EnvOptionsTest : public DialogsTest {
 protected:
  // Opens the dialog, fills in the two counts and presses OK; the dialog's state after OK is left to `after`.
  void Submit(const std::string& historyNo, const std::string& clipHistoryNo,
              std::function<void(SimForm&)> after = {}) {
    Open(MainWndNames::MnOptEnv, [=](SimForm& dialog) {
      dialog.Get(EnvOptWndNames::EdHistoryNo).SetText(historyNo);
      dialog.Get(EnvOptWndNames::EdClipHistoryNo).SetText(clipHistoryNo);
      dialog.Get(EnvOptWndNames::BtOK).Click();
      // Calling an empty std::function throws, and `after` is empty by default. It runs inside the
      // script, so it can still ask the dialog whether OK closed it or left it open.
      if (after) after(dialog);
    });
  }
};

// Opens the dialog twice, because a range text such as (1～32) added to a label that already has it
// would stand there twice the second time. Cancel ends each opening, so both show the same option
// values.
TEST_F(EnvOptionsTest, OpensCentredWithTheValuesAndTheRangeTextsOnce) {
  Options().HistoryNo = 5;
  Options().ClipHistoryNo = 20;
  Options().SendTextKey = "<＜#";
  for (int opening = 0; opening < 2; ++opening) {
    Open(MainWndNames::MnOptEnv, [&](SimForm& dialog) {
      EXPECT_EQ(dialog.Caption(), "環境オプション");
      EXPECT_EQ(TabOrder(dialog),
                (Texts{EnvOptWndNames::EdHistoryNo, EnvOptWndNames::EdClipHistoryNo, EnvOptWndNames::EdSendTextKey,
                       EnvOptWndNames::BtOK, EnvOptWndNames::BtCancel}));
      EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(EnvOptWndNames::EdHistoryNo));
      EXPECT_EQ(dialog.OuterRect(), Centred(5028, 2712));
      EXPECT_EQ(dialog.Get(EnvOptWndNames::StHistoryNo).Text(), "転送履歴数(&H) (1～32)");
      EXPECT_EQ(dialog.Get(EnvOptWndNames::StClipHistoryNo).Text(), "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴数(&B) (1～32)");
      EXPECT_EQ(dialog.Get(EnvOptWndNames::StSendTextKey).Text(), "転送要求文字(&T) (最大20ﾊﾞｲﾄ)");
      EXPECT_EQ(dialog.Get(EnvOptWndNames::EdHistoryNo).Text(), "5");
      EXPECT_EQ(dialog.Get(EnvOptWndNames::EdClipHistoryNo).Text(), "20");
      EXPECT_EQ(dialog.Get(EnvOptWndNames::VsHistoryNo).Value(), 5);
      EXPECT_EQ(dialog.Get(EnvOptWndNames::VsClipHistoryNo).Value(), 20);
      EXPECT_EQ(dialog.Get(EnvOptWndNames::VsHistoryNo).Minimum(), 1);
      EXPECT_EQ(dialog.Get(EnvOptWndNames::VsHistoryNo).Maximum(), 32);
      EXPECT_EQ(dialog.Get(EnvOptWndNames::VsHistoryNo).Bounds().Height(),
                dialog.Get(EnvOptWndNames::EdHistoryNo).Bounds().Height());
      EXPECT_EQ(dialog.Get(EnvOptWndNames::EdSendTextKey).Text(), "<＜#");
      dialog.Get(EnvOptWndNames::BtCancel).Click();
    });
  }
}

struct CountCase {
  // Becomes part of the test's name, so it must be unique within the suite and consist of letters
  // and digits.
  const char* name;
  std::string typed;
  int accepted;  // 0: refused
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CountCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class HistoryCountTest : public EnvOptionsTest, public ::testing::WithParamInterface<CountCase> {};

// The clipboard count is a valid 8, so a refusal can only come from the typed text. Zero can stand
// for "refused" because it lies outside 1 to 32. None of the accepted values is 8, the starting
// count, so an option that was never written cannot pass for a stored one.
TEST_P(HistoryCountTest, IsReadAsANumberInOneToThirtyTwo) {
  const CountCase& c = GetParam();
  bool stayedOpen = false;
  Submit(c.typed, "8", [&](SimForm& dialog) {
    // Has to be read inside the script, since the dialog is closed in either case by the time
    // Submit returns.
    stayedOpen = dialog.IsOpen();
    if (stayedOpen) {
      EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(EnvOptWndNames::EdHistoryNo));
      dialog.Get(EnvOptWndNames::BtCancel).Click();
    }
  });
  if (c.accepted != 0) {
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(Options().HistoryNo, c.accepted);
    EXPECT_TRUE(forms.Notices().empty());
  } else {
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Options().HistoryNo, 8);
    EXPECT_EQ(Messages(), Texts{std::string(engine::kInvalidHistoryNo)});
    EXPECT_EQ(forms.BeepCount(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCountTest,
    ::testing::Values(CountCase{"One", "1", 1}, CountCase{"ThirtyTwo", "32", 32},
                      CountCase{"ThirtyThree", "33", 0}, CountCase{"Zero", "0", 0}, CountCase{"Negative", "-3", 0},
                      CountCase{"Empty", "", 0}, CountCase{"NoDigits", "abc", 0},
                      CountCase{"DigitsThenLetters", "12abc", 12}, CountCase{"LeadingBlanks", "  7", 7},
                      CountCase{"HalfRoundsDownToEven", "2.5", 2}, CountCase{"HalfRoundsUpToEven", "3.5", 4},
                      CountCase{"HalfBelowOne", "0.5", 0}, CountCase{"Exponent", "1.6e1", 16},
                      CountCase{"BeyondSixteenBits", "99999", 0}, CountCase{"FarBeyondSixteenBits", "1e300", 0}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The check ends at the first bad count: there is one message and the focus is on the transfer
// history field, although 40 is out of range as well.
TEST_F(EnvOptionsTest, BothCountsInvalidReportsOnlyTheTransferHistory) {
  Submit("0", "40", [](SimForm& dialog) {
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(EnvOptWndNames::EdHistoryNo));
  });
  EXPECT_EQ(Messages(), Texts{std::string(engine::kInvalidHistoryNo)});
}

// Both counts must be checked before either is stored. If the valid 3 were applied first, the
// option would no longer be 8 and the list of five entries would be cut to three.
TEST_F(EnvOptionsTest, InvalidClipboardCountChangesNotEvenTheValidOne) {
  AddTransferHistory({"1", "2", "3", "4", "5"});
  Submit("3", "33", [](SimForm& dialog) {
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.FocusedControl(), &dialog.Get(EnvOptWndNames::EdClipHistoryNo));
  });
  EXPECT_EQ(Messages(), Texts{std::string(engine::kInvalidClipHistoryNo)});
  EXPECT_EQ(Options().HistoryNo, 8);
  EXPECT_EQ(Field(MainWndNames::CoHistory).ListCount(), 5);
}

// The second OK comes from the `after` script, in the same dialog that the refused 0 left open.
TEST_F(EnvOptionsTest, CorrectedCountIsAcceptedAtTheNextOk) {
  Submit("0", "8", [](SimForm& dialog) {
    dialog.Get(EnvOptWndNames::EdHistoryNo).SetText("4");
    dialog.Get(EnvOptWndNames::BtOK).Click();
  });
  EXPECT_TRUE(ClosedByTheUser());
  EXPECT_EQ(Options().HistoryNo, 4);
}

// The lists run from newest to oldest, so a limit of 3 keeps 8, 7 and 6. Raising it to 32 does not
// bring entries back, but the next one added makes four, which shows that the old limit is gone.
TEST_F(EnvOptionsTest, LowerCountsTrimBothListsAndHigherOnesRemoveNothing) {
  AddTransferHistory({"1", "2", "3", "4", "5", "6", "7", "8"});
  AddClipHistory({"a", "b", "c", "d"});
  Submit("3", "2");
  EXPECT_EQ(Options().HistoryNo, 3);
  EXPECT_EQ(Options().ClipHistoryNo, 2);
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), (Texts{"8", "7", "6"}));
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), (Texts{"d", "c"}));
  Submit("32", "32");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), (Texts{"8", "7", "6"}));
  AddTransferHistory({"9"});
  EXPECT_EQ(Field(MainWndNames::CoHistory).ListCount(), 4);
}

// The coupling runs one way: scrolling writes the edit field, while typing 30 leaves the spin
// value at 12. Scrolling past a limit stops there, so 40 gives 32 and 0 gives 1. OK then stores
// what the edit fields show.
TEST_F(EnvOptionsTest, SpinControlWritesItsValueOverWhatWasTyped) {
  Open(MainWndNames::MnOptEnv, [](SimForm& dialog) {
    dialog.Get(EnvOptWndNames::VsHistoryNo).Scroll(12);
    EXPECT_EQ(dialog.Get(EnvOptWndNames::EdHistoryNo).Text(), "12");
    dialog.Get(EnvOptWndNames::EdHistoryNo).SetText("");
    dialog.Get(EnvOptWndNames::EdHistoryNo).TypeText("30");
    EXPECT_EQ(dialog.Get(EnvOptWndNames::VsHistoryNo).Value(), 12);
    dialog.Get(EnvOptWndNames::VsHistoryNo).Scroll(13);
    EXPECT_EQ(dialog.Get(EnvOptWndNames::EdHistoryNo).Text(), "13");
    dialog.Get(EnvOptWndNames::VsHistoryNo).Scroll(40);
    EXPECT_EQ(dialog.Get(EnvOptWndNames::EdHistoryNo).Text(), "32");
    dialog.Get(EnvOptWndNames::VsClipHistoryNo).Scroll(0);
    EXPECT_EQ(dialog.Get(EnvOptWndNames::EdClipHistoryNo).Text(), "1");
    dialog.Get(EnvOptWndNames::BtOK).Click();
  });
  EXPECT_EQ(Options().HistoryNo, 32);
  EXPECT_EQ(Options().ClipHistoryNo, 1);
}

struct SendTextKeyCase {
  const char* name;
  std::string typed;
  // The text without leading blanks, cut to 20 bytes as the dialog counts them, which is not the
  // length of this string in its own encoding.
  std::string stored;
};

void PrintTo(const SendTextKeyCase& c, std::ostream* os) { *os << c.name; }

class SendTextKeyTest : public EnvOptionsTest, public ::testing::WithParamInterface<SendTextKeyCase> {};

TEST_P(SendTextKeyTest, IsStoredWithoutLeadingBlanksWithinTwentyBytes) {
  Open(MainWndNames::MnOptEnv, [&](SimForm& dialog) {
    // Emptied first, because typed text would join the key already shown and share its 20 bytes.
    dialog.Get(EnvOptWndNames::EdSendTextKey).SetText("");
    dialog.Get(EnvOptWndNames::EdSendTextKey).TypeText(GetParam().typed);
    dialog.Get(EnvOptWndNames::BtOK).Click();
  });
  EXPECT_EQ(Options().SendTextKey, GetParam().stored);
}

// A full-width character counts two bytes and a half-width katakana one, so ten of the former or
// twenty of the latter fill the limit. In the mixed case 19 bytes are already taken: the
// full-width character would make 21 and is left out, while the single-byte one after it still
// fits as the twentieth.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendTextKeyTest,
    ::testing::Values(
        SendTextKeyCase{"Plain", "<#", "<#"}, SendTextKeyCase{"LeadingBlanks", "   <＜", "<＜"},
        SendTextKeyCase{"OnlyBlanks", "   ", ""}, SendTextKeyCase{"Empty", "", ""},
        SendTextKeyCase{"TwentySingleBytes", std::string(25, '<'), std::string(20, '<')},
        SendTextKeyCase{"TenDoubleByteCharacters", "＜＜＜＜＜＜＜＜＜＜＜＜", "＜＜＜＜＜＜＜＜＜＜"},
        SendTextKeyCase{"HalfWidthKatakanaCountOne", "ｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｶ", "ｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵ"},
        SendTextKeyCase{"MixedUpToTheLimit", std::string(19, '<') + "＜<", std::string(19, '<') + "<"}),
    [](const ::testing::TestParamInfo<SendTextKeyCase>& info) { return std::string(info.param.name); });

// With an empty key the copied "<" has to count as an ordinary copy, so it lands in the clipboard
// history and the edit text stays where it is.
TEST_F(EnvOptionsTest, EmptySendTextKeyMeansNoRequestIsEverRecognised) {
  Field(MainWndNames::TxClip).SetText("kept");
  Open(MainWndNames::MnOptEnv, [](SimForm& dialog) {
    dialog.Get(EnvOptWndNames::EdSendTextKey).SetText("");
    dialog.Get(EnvOptWndNames::BtOK).Click();
  });
  windows.Activate(windows.AddWindow({.title = "editor"}));
  clipboard.Copy("<");
  Pass();
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "kept");
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"<"});
  // The settings file is looked at after the program has ended, so the empty key must have
  // survived the way into storage too.
  Exit();
  EXPECT_EQ(Stored("Option", "SendTextKey"), "");
}

// ---------------------------------------------------------------------------
// AboutWnd

TEST_F(DialogsTest, AboutBoxIsCentredAndNamesTheProgram) {
  Open(MainWndNames::MnHelpAbout, [&](SimForm& box) {
    EXPECT_EQ(box.Caption(), "バージョン情報");
    EXPECT_EQ(box.OuterRect(), Centred(3756, 2568));
    EXPECT_EQ(box.Get(AboutWndNames::StAppName).Text(), "RelayPad");
    EXPECT_EQ(box.Get(AboutWndNames::StVersion).Text(), "Version 1.30");
    EXPECT_EQ(box.FocusedControl(), &box.Get(AboutWndNames::BtOK));
    box.Get(AboutWndNames::BtOK).Click();
    // Checked inside the script, so it is the click that closed the box and not the end of the
    // script.
    EXPECT_FALSE(box.IsOpen());
  });
  EXPECT_TRUE(ClosedByTheUser());
  EXPECT_EQ(windows.GetActiveWindow(), FrameHandle());
}

// Unlike the options dialogs, this box stays open on Esc (27), while Enter (13) on its button
// closes it.
TEST_F(DialogsTest, AboutBoxIgnoresEscAndClosesWithEnterOnOk) {
  Open(MainWndNames::MnHelpAbout, [](SimForm& box) {
    box.Get(AboutWndNames::BtOK).Type(27);
    EXPECT_TRUE(box.IsOpen());
    box.Get(AboutWndNames::BtOK).Type(13);
    EXPECT_FALSE(box.IsOpen());
  });
  EXPECT_TRUE(ClosedByTheUser());
}

TEST_F(DialogsTest, AboutBoxNearTheScreenEdgeIsNotPulledBack) {
  FrameForm().MoveOuter({1100, 900, 1500, 1300});
  Open(MainWndNames::MnHelpAbout, [&](SimForm& box) {
    EXPECT_EQ(box.OuterRect(), Centred(3756, 2568));
    // The box is about 250 wide, so it runs from 1100 + 150 / 2 = 1175 to 1425, well past 1280.
    EXPECT_GT(box.OuterRect().right, 1280);
    box.Get(AboutWndNames::BtOK).Click();
  });
}

}  // namespace
}  // namespace relaypad::ui
