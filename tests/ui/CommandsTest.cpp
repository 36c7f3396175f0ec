/*
 * Clicks the main window's menu items and checks where the text went: the target window, the
 * clipboard, the edit box and the two history lists. The fixture starts the program with one
 * target window. A test then fills the edit box or a history, clicks an item, and reads the
 * simulated keyboard, clipboard and forms. What was copied to the clipboard is noticed during
 * Pass(), so tests about noticing a copy, or not noticing one, call it after the clipboard
 * changes.
 */
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "engine/Messages.h"
#include "platform/Utf8.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using platform::sim::ClipboardContent;
using platform::sim::ClipboardOperation;
using platform::sim::InjectedFailure;
using Texts = std::vector<std::string>;

class CommandsTest : public RelayPadTest {
 protected:
  CommandsTest() {
    // These options start switched off, so a test about one of them turns it on through Options().
    WriteSettings("[Option]\nSendByClip=No\nClrText=No\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\n");
    Start();
    editor = AddTarget();
  }
  void Command(const char* item) { MainForm().ClickMenu(item); }
  void EditText(const std::string& text) {
    Field(MainWndNames::TxClip).SetText(text);
    // Leaves the caret at the end with nothing selected: "hello" gives Select(5, 0). The position
    // counts characters, not UTF-8 bytes.
    Field(MainWndNames::TxClip).Select(static_cast<int>(platform::CharCount(text)), 0);
  }
  const std::string NoTarget{engine::kNoTargetWindow};

  platform::WindowHandle editor = 0;
};

TEST_F(CommandsTest, StartAndStopSwitchTheCaptionAndTheTitleWord) {
  Command(MainWndNames::MnStart);
  EXPECT_TRUE(State().running);
  // The caption names what the next click will do, so it reads "stop" while running; the title
  // shows the current state.
  EXPECT_EQ(MainForm().Menu(MainWndNames::MnStart).Caption(), "停止!(&S)");
  EXPECT_EQ(FrameForm().DisplayedTitle(), "RelayPad - [動作中]");
  Command(MainWndNames::MnStart);
  EXPECT_FALSE(State().running);
  EXPECT_EQ(MainForm().Menu(MainWndNames::MnStart).Caption(), "開始!(&S)");
  EXPECT_EQ(FrameForm().DisplayedTitle(), "RelayPad - [停止中]");
}

TEST_F(CommandsTest, ClrTextEmptiesTheEditBoxWhenStartingNeverWhenStopping) {
  Options().ClrText = true;
  EditText("old");
  // One item toggles, so the three clicks in this test start, stop and start again. Only the first
  // both starts and has the option on.
  Command(MainWndNames::MnStart);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  EditText("new");
  Command(MainWndNames::MnStart);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "new");
  Options().ClrText = false;
  Command(MainWndNames::MnStart);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "new");
}

TEST_F(CommandsTest, CopyEditToWindowSendsTheSelectionOnly) {
  EditText("keep SEND keep");
  // Start 5, length 4: characters 5 to 8 of the text are "SEND".
  Field(MainWndNames::TxClip).Select(5, 4);
  Command(MainWndNames::MnTransCopyApp);
  EXPECT_EQ(keys.ReceivedText(editor), "SEND");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"SEND"});
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "keep SEND keep");
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(CommandsTest, CopyEditToWindowSendsTheWholeTextWithoutSelection) {
  EditText("line one\r\nline two");
  Command(MainWndNames::MnTransCopyApp);
  EXPECT_EQ(keys.ReceivedText(editor), "line one\nline two");
  // The history keeps the text as it was in the edit box, with \r\n, while the window received a
  // single \n.
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"line one\r\nline two"});
}

TEST_F(CommandsTest, CopyEditToWindowByPasteLeavesTheClipboardAsItWas) {
  Options().SendByClip = true;
  clipboard.Copy("the user's");
  EditText("pasted");
  Command(MainWndNames::MnTransCopyApp);
  EXPECT_EQ(keys.ReceivedText(editor), "pasted");
  // The text travels over the clipboard, yet the user's own content is back when the command
  // returns.
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "the user's"}));
  Pass();
  // The pass records the user's text but not "pasted", which was on the clipboard just for the
  // transfer.
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"the user's"});
}

TEST_F(CommandsTest, EmptyEditBoxIsDeliveredAsAnEmptyHistoryEntry) {
  Command(MainWndNames::MnTransCopyApp);
  // Nothing is typed for an empty text, but it still counts as a transfer and enters the history.
  // An empty history text is treated differently: it does nothing at all.
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{""});
  EXPECT_TRUE(forms.Notices().empty());
}

TEST_F(CommandsTest, MoveEditToWindowCutsJustTheSelectionAndStops) {
  Command(MainWndNames::MnStart);
  EditText("keep SEND keep");
  Field(MainWndNames::TxClip).Select(5, 4);
  Command(MainWndNames::MnTransMoveApp);
  EXPECT_EQ(keys.ReceivedText(editor), "SEND");
  // The spaces on both sides of the cut word stay, hence two in a row.
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "keep  keep");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"SEND"});
  EXPECT_FALSE(State().running);
}

TEST_F(CommandsTest, MoveEditToWindowWithoutSelectionEmptiesTheEditBox) {
  EditText("all of it");
  Command(MainWndNames::MnTransMoveApp);
  EXPECT_EQ(keys.ReceivedText(editor), "all of it");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
}

TEST_F(CommandsTest, TargetClosingMidwayKeepsTheMovedTextInTheHistory) {
  Command(MainWndNames::MnStart);
  const platform::WindowHandle other = AddWindow("other");
  // The target goes away after 4 of the 300 characters.
  keys.CloseAfterKeystrokes(editor, 4);
  EditText(std::string(300, 'a'));
  Command(MainWndNames::MnTransMoveApp);
  EXPECT_EQ(Messages(), Texts{NoTarget});
  EXPECT_EQ(keys.ReceivedText(editor), "aaaa");
  // The remaining characters must not spill into whichever window becomes active once the target
  // has closed.
  EXPECT_EQ(keys.ReceivedText(other), "");
  // The edit box is emptied although the delivery broke off, so the history holds the one full
  // copy of the text. The move also still stops the program.
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{std::string(300, 'a')});
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  EXPECT_FALSE(State().running);
}

TEST_F(CommandsTest, KeystrokeFailureIsReportedAndTheTextKeptInTheHistory) {
  keys.FailNextSendKeys();
  EditText("text");
  Command(MainWndNames::MnTransCopyApp);
  EXPECT_EQ(Messages(), Texts{std::string(engine::kKeystrokesFailed)});
  EXPECT_EQ(forms.BeepCount(), 1);
  // The text enters the history even though no keystroke got through, so it can be sent again from
  // there.
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"text"});
}

// One menu command together with the title put into the target field, a title that matches no
// window.
struct NoTargetCase {
  const char* name;
  const char* item;
  std::string target;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const NoTargetCase& c, std::ostream* os) { *os << c.name; }

class NoTargetTest : public CommandsTest, public ::testing::WithParamInterface<NoTargetCase> {};

TEST_P(NoTargetTest, BeepsShowsTheMessageAndChangesNothing) {
  // Running from the start, so that the last check can show that a move without a target does not
  // stop the program. A move whose target is lost partway does stop it.
  Command(MainWndNames::MnStart);
  Field(MainWndNames::CoAppList).SetText(GetParam().target);
  AddTransferHistory({"hist"});
  AddClipHistory({"clip"});
  EditText("edit");
  Command(GetParam().item);
  // Comparing the whole list also fixes the order, beep before message box, and rules out further
  // notices.
  EXPECT_EQ(forms.Notices(), (std::vector<platform::sim::Notice>{
                                 {.kind = platform::sim::NoticeKind::Beep},
                                 {.kind = platform::sim::NoticeKind::MessageBox, .text = NoTarget}}));
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "edit");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"hist"});
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"clip"});
  EXPECT_TRUE(State().running);
}

// "Editor" differs from the real title "editor" in case alone, so titles have to match
// case-sensitively. An empty title finds no window either.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoTargetTest,
    ::testing::Values(NoTargetCase{"CopyEditEmptyTitle", MainWndNames::MnTransCopyApp, ""},
                      NoTargetCase{"CopyEditUnknownTitle", MainWndNames::MnTransCopyApp, "nowhere"},
                      NoTargetCase{"MoveEdit", MainWndNames::MnTransMoveApp, "Editor"},
                      NoTargetCase{"CopyHistory", MainWndNames::MnTransCopyAppHist, "nowhere"},
                      NoTargetCase{"CopyClipHistory", MainWndNames::MnTransCopyAppClip, "nowhere"}),
    [](const ::testing::TestParamInfo<NoTargetCase>& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, HistoryToWindowWithoutTargetComplainsEvenWhenTheHistoryIsEmpty) {
  Field(MainWndNames::CoAppList).SetText("");
  // The target is checked before the text: with both missing, the complaint is about the target.
  Command(MainWndNames::MnTransCopyAppHist);
  EXPECT_EQ(Messages(), Texts{NoTarget});
}

TEST_F(CommandsTest, EmptyHistoryTextToAValidTargetDoesNothing) {
  // Both ways of sending have to skip an empty text, and before the target is activated, as the
  // last check shows.
  for (bool sendByClip : {false, true}) {
    Options().SendByClip = sendByClip;
    Command(MainWndNames::MnTransCopyAppHist);
    Command(MainWndNames::MnTransCopyAppClip);
  }
  EXPECT_TRUE(forms.Notices().empty());
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_TRUE(windows.ActivationRequests().empty());
}

TEST_F(CommandsTest, HistoryTextsAreDeliveredWithoutChangingAnyHistory) {
  // The helper adds in the order given and each entry goes on top, so "hist" ends up first and is
  // the text that gets sent.
  AddTransferHistory({"older", "hist"});
  AddClipHistory({"clip"});
  Command(MainWndNames::MnTransCopyAppHist);
  Command(MainWndNames::MnTransCopyAppClip);
  EXPECT_EQ(keys.ReceivedText(editor), "histclip");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), (Texts{"hist", "older"}));
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"clip"});
}

TEST_F(CommandsTest, CopyEditToClipboardRecordsBothHistoriesAndIsNotTakenForANewCopy) {
  Command(MainWndNames::MnStart);
  EditText("keep SEND keep");
  Field(MainWndNames::TxClip).Select(5, 4);
  Command(MainWndNames::MnTransCopyClip);
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "SEND"}));
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"SEND"});
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"SEND"});
  EXPECT_EQ(State().LastClipText, "SEND");
  // The clipboard still holds "SEND", which equals LastClipText, so this pass sees no new copy:
  // the edit box stays as it is and the history gets no second entry.
  Pass();
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "keep SEND keep");
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).ListCount(), 1);
  EXPECT_TRUE(State().running);
}

TEST_F(CommandsTest, MoveEditToClipboardCutsAndStops) {
  Command(MainWndNames::MnStart);
  EditText("moved");
  Command(MainWndNames::MnTransMoveClip);
  EXPECT_EQ(clipboard.Read().text, "moved");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"moved"});
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"moved"});
  EXPECT_FALSE(State().running);
}

TEST_F(CommandsTest, ClipboardFailureIsReportedAndTheTextStaysInTheTransferHistory) {
  clipboard.Copy("the user's");
  // Records the user's text first, so that the checks after the failure can show that the
  // clipboard history and LastClipText did not move on to "text".
  Pass();
  clipboard.InjectFailure(ClipboardOperation::SetText, InjectedFailure::PlatformError);
  EditText("text");
  Command(MainWndNames::MnTransCopyClip);
  EXPECT_EQ(Messages(), Texts{std::string(engine::kClipboardFailed)});
  EXPECT_EQ(forms.BeepCount(), 1);
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"text"});
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"the user's"});
  EXPECT_EQ(State().LastClipText, "the user's");
}

TEST_F(CommandsTest, CopyHistoryToClipboardRecordsTheClipboardHistoryOnly) {
  AddTransferHistory({"hist"});
  Command(MainWndNames::MnTransCopyClipHist);
  EXPECT_EQ(clipboard.Read().text, "hist");
  // Still one entry: sending a history text to the clipboard does not add it to its own list
  // again.
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"hist"});
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"hist"});
  EXPECT_EQ(State().LastClipText, "hist");
}

TEST_F(CommandsTest, EmptyHistoryTextsAreNotPutOnTheClipboard) {
  clipboard.Copy("kept");
  Command(MainWndNames::MnTransCopyClipHist);
  Command(MainWndNames::MnTransCopyClipClip);
  // An empty history text must not wipe out what the user has on the clipboard.
  EXPECT_EQ(clipboard.Read().text, "kept");
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).ListCount(), 0);
  EXPECT_TRUE(forms.Notices().empty());
}

TEST_F(CommandsTest, CopyClipHistoryToClipboardMovesAnOlderEntryToTheTop) {
  AddClipHistory({"Z", "Y", "X"});
  // The list reads X, Y, Z from the top, so index 2 is "Z". The entry is moved up, not duplicated,
  // and the selection follows it to index 0.
  Field(MainWndNames::CoClipHistory).Choose(2);
  Command(MainWndNames::MnTransCopyClipClip);
  EXPECT_EQ(clipboard.Read().text, "Z");
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), (Texts{"Z", "X", "Y"}));
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).ListIndex(), 0);
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).Text(), "Z");
}

TEST_F(CommandsTest, RecallReplacesTheWholeEditTextAndFocusesTheEditBox) {
  AddTransferHistory({"recalled"});
  EditText("old text");
  // Puts the focus elsewhere, so that the focus check afterwards proves the command moved it.
  Field(MainWndNames::CoAppList).SetFocus();
  Command(MainWndNames::MnEditFromHistory);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "recalled");
  EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
}

TEST_F(CommandsTest, PasteFromClipHistoryInsertsAtTheCaretAndFocusesTheEditBox) {
  AddClipHistory({"INS"});
  EditText("ab");
  // Caret between a and b, with nothing selected.
  Field(MainWndNames::TxClip).Select(1, 0);
  Field(MainWndNames::CoAppList).SetFocus();
  Command(MainWndNames::MnEditFromClip);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "aINSb");
  EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
}

TEST_F(CommandsTest, PasteFromClipHistoryReplacesTheSelection) {
  AddClipHistory({"INS"});
  EditText("a--b");
  // Selects the two hyphens, which the inserted text then replaces.
  Field(MainWndNames::TxClip).Select(1, 2);
  Command(MainWndNames::MnEditFromClip);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "aINSb");
}

class TooLargeRecallTest : public CommandsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TooLargeRecallTest, IsReportedAndLeavesTheEditBox) {
  AddTransferHistory({"far too long for it"});
  AddClipHistory({"far too long for it"});
  EditText("ab");
  // The 19-character history text cannot fit in 10, while "ab" does. Recall replaces the whole
  // text, so it must not lose "ab" before it knows that the new text fits.
  Field(MainWndNames::TxClip).SetCapacity(10);
  Command(GetParam());
  EXPECT_EQ(Messages(), Texts{std::string(engine::kTextTooLarge)});
  EXPECT_EQ(forms.BeepCount(), 1);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "ab");
}

INSTANTIATE_TEST_SUITE_P(Commands, TooLargeRecallTest,
                         ::testing::Values(MainWndNames::MnEditFromHistory, MainWndNames::MnEditFromClip),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Drops the first two characters of the item name; the rest is still
                           // different for each case, as GoogleTest requires of test names.
                           return std::string(info.param).substr(2);
                         });

TEST_F(CommandsTest, ClearCommands) {
  EditText("text");
  AddTransferHistory({"a", "b"});
  AddClipHistory({"Z", "Y", "X"});
  Command(MainWndNames::MnEditClear);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  Command(MainWndNames::MnEditHistClear);
  EXPECT_EQ(Field(MainWndNames::CoHistory).ListCount(), 0);
  EXPECT_EQ(Field(MainWndNames::CoHistory).Text(), "");
  Command(MainWndNames::MnEditClipHistClear);
  // Clearing the clipboard history keeps the newest entry, whereas the transfer history is emptied
  // completely.
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), Texts{"X"});
  EXPECT_EQ(Field(MainWndNames::CoClipHistory).Text(), "X");
}

TEST_F(CommandsTest, TransferRequestThroughTheClipboardDeliversAndStops) {
  clipboard.Copy("earlier");
  // Gets "earlier" into the clipboard history while the program is still stopped, and before the
  // edit box is filled.
  Pass();
  Command(MainWndNames::MnStart);
  EditText("hello");
  windows.Activate(editor);
  Pass();
  // While running, this character on the clipboard is a request to send the edit box's text, not
  // text to collect.
  clipboard.Copy("＜");
  Pass();
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"hello"});
  EXPECT_EQ(MainForm().Menu(MainWndNames::MnStart).Caption(), "開始!(&S)");
  EXPECT_EQ(FrameForm().DisplayedTitle(), "RelayPad - [停止中]");
  Pass();
  // The request character never reaches the history. The later pass finds an empty clipboard text
  // and records that above "earlier".
  EXPECT_EQ(Entries(Field(MainWndNames::CoClipHistory)), (Texts{"", "earlier"}));
}

TEST_F(CommandsTest, OpeningTheTargetListRefillsItAndKeepsTheSelectedIndex) {
  AddWindow("b-window");
  Field(MainWndNames::CoAppList).DropDown();
  // The order ignores case: by byte value the capital R would come before b. The program's own
  // frame is listed too.
  EXPECT_EQ(Entries(Field(MainWndNames::CoAppList)), (Texts{"b-window", "editor", "RelayPad - [停止中]"}));
  Field(MainWndNames::CoAppList).Choose(0);
  AddWindow("a-window");
  Field(MainWndNames::CoAppList).DropDown();
  // The selection keeps its position, not its title: index 0 was "b-window", and after the refill
  // it is "a-window".
  EXPECT_EQ(Field(MainWndNames::CoAppList).ListIndex(), 0);
  EXPECT_EQ(Field(MainWndNames::CoAppList).Text(), "a-window");
}

TEST_F(CommandsTest, ChosenTargetReceivesTheText) {
  AddWindow("b-window");
  Field(MainWndNames::CoAppList).Choose(1);
  // Stops the test if index 1 is another window, since the check on the editor's text would then
  // mislead.
  ASSERT_EQ(Field(MainWndNames::CoAppList).Text(), "editor");
  EditText("hello");
  Command(MainWndNames::MnTransCopyApp);
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
}

}  // namespace
}  // namespace relaypad::ui
