/*
 * Drives the program's toolbar through real clicks and checks what comes out: text in a target
 * window, the edit box, the clipboard, both histories, the running state and the focus. One
 * fixture starts the program with fixed settings and a single target; the table-driven suite
 * builds on it and plays one click per row from the same prepared state. Exit, focus return and
 * the layout of the strip have tests of their own, since they look at things the table does not
 * hold.
 */
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "engine/Messages.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using Texts = std::vector<std::string>;

class ToolbarTest : public RelayPadTest {
 protected:
  // The settings are written before Start so that the program comes up with these five options at
  // No; the target window is added once it runs.
  ToolbarTest() {
    WriteSettings("[Option]\nSendByClip=No\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\nClrText=No\n");
    Start();
    editor = AddTarget();
  }
  void Click(int index) { ToolbarButton(index).Click(); }

  platform::WindowHandle editor = 0;
};

TEST_F(ToolbarTest, TwelveButtonsWithTheirCaptionsAndNoTabStop) {
  const Texts captions = {"CLEAR", "EXIT",  "TH⇒Ｅ", "CH⇒Ｅ", "□⇒Ｗ",  "Ｅ⇒Ｗ",
                          "TH⇒Ｗ", "CH⇒Ｗ", "□⇒Ｃ",  "Ｅ⇒Ｃ", "TH⇒Ｃ", "CH⇒Ｃ"};
  // The index streamed into each check names the button that failed, as the loop goes on after a
  // failure.
  for (int index = 0; index < 12; ++index) {
    EXPECT_EQ(ToolbarButton(index).Text(), captions[static_cast<std::size_t>(index)]) << index;
    EXPECT_FALSE(ToolbarButton(index).Design().tabStop) << index;
  }
}

// What a click does, starting from: running, edit text "edit" with the caret at its end, transfer history
// "hist", clipboard history "clip", an empty clipboard and a target window.
struct ButtonCase {
  // Position on the strip, counted from 0 as in the caption list; 1 (EXIT) has no row because it
  // closes the forms the checks read.
  int index;
  // Also becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* command;
  std::string received;  // by the target window
  std::string editText;
  std::string clipboardText;
  Texts transferHistory;
  Texts clipHistory;
  bool running;
};

// GoogleTest finds this by argument-dependent lookup and prints the row as, for example, "4
// MoveEditToWindow" instead of its raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.index << " " << c.command; }

class ToolbarButtonTest : public ToolbarTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolbarButtonTest, RunsItsCommand) {
  const ButtonCase& c = GetParam();
  MainForm().ClickMenu(MainWndNames::MnStart);
  AddTransferHistory({"hist"});
  AddClipHistory({"clip"});
  Field(MainWndNames::TxClip).SetText("edit");
  // Puts the caret after the fourth character with nothing selected, so button 3 gives "editclip"
  // rather than replacing or preceding "edit".
  Field(MainWndNames::TxClip).Select(4, 0);
  Click(c.index);
  EXPECT_EQ(keys.ReceivedText(editor), c.received);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), c.editText);
  EXPECT_EQ(clipboard.Read().text, c.clipboardText);
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), c.transferHistory);
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), c.clipHistory);
  EXPECT_EQ(State().running, c.running);
  EXPECT_TRUE(Messages().empty());
}

// In rows 4 and 8 the edit box empties and running turns false, while the copying rows 5 and 9
// keep both. Row 11 copies "clip", which the clipboard history already holds, and the list stays
// at one entry.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolbarButtonTest,
    ::testing::Values(
        ButtonCase{0, "ClearEditText", "", "", "", {"hist"}, {"clip"}, true},
        ButtonCase{2, "RecallFromHistory", "", "hist", "", {"hist"}, {"clip"}, true},
        ButtonCase{3, "PasteFromClipHistory", "", "editclip", "", {"hist"}, {"clip"}, true},
        ButtonCase{4, "MoveEditToWindow", "edit", "", "", {"edit", "hist"}, {"clip"}, false},
        ButtonCase{5, "CopyEditToWindow", "edit", "edit", "", {"edit", "hist"}, {"clip"}, true},
        ButtonCase{6, "CopyHistoryToWindow", "hist", "edit", "", {"hist"}, {"clip"}, true},
        ButtonCase{7, "CopyClipHistoryToWindow", "clip", "edit", "", {"hist"}, {"clip"}, true},
        ButtonCase{8, "MoveEditToClipboard", "", "", "edit", {"edit", "hist"}, {"edit", "clip"}, false},
        ButtonCase{9, "CopyEditToClipboard", "", "edit", "edit", {"edit", "hist"}, {"edit", "clip"}, true},
        ButtonCase{10, "CopyHistoryToClipboard", "", "edit", "hist", {"hist"}, {"hist", "clip"}, true},
        ButtonCase{11, "CopyClipHistoryToClipboard", "", "edit", "clip", {"hist"}, {"clip"}, true}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.command); });

TEST_F(ToolbarTest, ExitEndsTheProgramAndSavesTheSettings) {
  Click(1);
  EXPECT_EQ(forms.OpenForms(), 0);
  EXPECT_EQ(Stored("Option", "SendByClip"), "No");
  // The comparison covers the padding between the numbers as well as their values.
  EXPECT_EQ(StoredForm("MainPos"), " 1020  1524  4764  4572");
}

TEST_F(ToolbarTest, FocusGoesBackToTheRememberedField) {
  Field(MainWndNames::TxClip).SetText("edit");
  // The history field gets the focus before the toolbar click, yet the text sent is still that of
  // the edit box.
  Field(MainWndNames::CoHistory).Click();
  Click(5);
  EXPECT_EQ(keys.ReceivedText(editor), "edit");
  EXPECT_EQ(FrameForm().FocusedControl(), &Field(MainWndNames::CoHistory));
}

TEST_F(ToolbarTest, FocusGoesBackAfterTheNoTargetMessage) {
  // No target goes by this name, so the click ends in the message instead of a delivery.
  Field(MainWndNames::CoAppList).SetText("nowhere");
  Field(MainWndNames::CoClipHistory).Click();
  Click(5);
  EXPECT_EQ(Messages(), Texts{std::string(engine::kNoTargetWindow)});
  EXPECT_TRUE(Field(MainWndNames::CoClipHistory).HasFocus());
}

TEST_F(ToolbarTest, RecallButtonsFocusTheEditBoxWhateverHadTheFocus) {
  AddTransferHistory({"hist"});
  AddClipHistory({"clip"});
  for (int index : {2, 3}) {
    // Moves the focus away in each round, so button 3 cannot pass on the focus that button 2 left
    // in the edit box.
    Field(MainWndNames::CoAppList).Click();
    Click(index);
    EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus()) << index;
    EXPECT_EQ(Main().LastFocusControl(), &Field(MainWndNames::TxClip));
  }
}

TEST_F(ToolbarTest, HiddenRememberedFieldLeavesTheFocusWhereItIs) {
  Field(MainWndNames::CoHistory).Click();
  Options().ViewHistory = false;
  // The changed option reaches the window through this layout pass, which has to come before the
  // click.
  Main().LayoutMainWnd();
  Click(0);
  EXPECT_FALSE(Field(MainWndNames::CoHistory).HasFocus());
  EXPECT_EQ(FrameForm().FocusedControl(), &ToolbarButton(0));
}

TEST_F(ToolbarTest, ShowingAndHidingTheStripRearrangesTheMainWindow) {
  const int withStrip = Field(MainWndNames::TxClip).Bounds().Height();
  app->Frame().SetToolbarVisible(false);
  // The edit box takes over the 41 units of height that the hidden strip frees, and gives them
  // back when it is shown again.
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().Height(), withStrip + 41);
  app->Frame().SetToolbarVisible(true);
  EXPECT_EQ(Field(MainWndNames::TxClip).Bounds().Height(), withStrip);
}

}  // namespace
}  // namespace relaypad::ui
