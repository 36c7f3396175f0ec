/*
 * Drives ClipboardWatch by hand on the simulated desktop: a test changes the clipboard, calls
 * PollClipboard once per pass, then reads the fields, histories, messages and keystrokes that
 * resulted. The link between passes is state.LastClipText, since a pass acts when the clipboard
 * text differs from it. New text goes to the clipboard history and, while running, into the edit
 * box as well. A lone character out of SendTextKey is instead a request to deliver the edit text
 * to the active window. The later tests make single steps fail and check what is kept and how
 * often the user is told.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ClipboardWatch.h"
#include "engine/Messages.h"

namespace relaypad::engine {
namespace {

using platform::sim::ClipboardContent;
using platform::sim::ClipboardOperation;
using platform::sim::InjectedFailure;
using Texts = std::vector<std::string>;

// The watch is built on the engine of the base fixture, so both see the same state, and a test can
// set options or running right up to the poll.
class ClipboardWatchTest : public EngineTest {
 protected:
  // LastClipText and the clipboard must start out equal. Otherwise the first poll of a test would
  // record the starting text as a new copy and shift each expected history by one entry.
  ClipboardWatchTest() {
    editor = AddActiveWindow("editor");
    state.LastClipText = "on the clipboard at start";
    clipboard.Copy("on the clipboard at start");
  }

  // The user copies the text in the editor; the next pass polls.
  void CopyInEditor(const std::string& text, bool secret = false) {
    // The editor is activated before the poll because a request is delivered to the window active
    // at that moment. It also undoes the switch to RelayPad's frame that an earlier copy may have
    // caused.
    windows.Activate(editor);
    clipboard.Copy(text, secret);
    watch.PollClipboard();
  }

  platform::WindowHandle editor = 0;
  ClipboardWatch watch{engine};
};

TEST_F(ClipboardWatchTest, TextAlreadyOnTheClipboardIsNotNew) {
  watch.PollClipboard();
  EXPECT_EQ(CoClipHistory().ListCount(), 0);
}

// Running is left at its default here, so the edit box and the active window must stay as they
// were while LastClipText still advances to the newest copy.
TEST_F(ClipboardWatchTest, StoppedCopiesEnterOnlyTheClipboardHistory) {
  TxClip().SetText("unchanged");
  CopyInEditor("abc");
  CopyInEditor("def");
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"def", "abc"}));
  EXPECT_EQ(TxClip().Text(), "unchanged");
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_EQ(state.LastClipText, "def");
}

TEST_F(ClipboardWatchTest, RunningCopiesAreAlsoInsertedAtTheCaretAndActivateRelayPad) {
  state.running = true;
  state.options.TransWnd = true;
  state.LastActiveWindow = editor;
  TxClip().SetText("x");
  // Puts the caret behind "x" with nothing selected. The first copy gives "xabc" and must leave
  // the caret behind it, or "def" would not land at the end to give "xabcdef".
  TxClip().Select(1, 0);
  for (const char* text : {"abc", "def"}) {
    CopyInEditor(text);
    EXPECT_EQ(windows.GetActiveWindow(), Frame());
    EXPECT_TRUE(TxClip().HasFocus());
  }
  EXPECT_EQ(TxClip().Text(), "xabcdef");
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"def", "abc"}));
  EXPECT_EQ(CoAppList().Text(), "editor");
}

TEST_F(ClipboardWatchTest, RunningCopyReplacesTheSelection) {
  state.running = true;
  TxClip().SetText("one two three");
  // Position 4 with length 3 covers "two", so the copy takes its place instead of being added next
  // to it.
  TxClip().Select(4, 3);
  CopyInEditor("2");
  EXPECT_EQ(TxClip().Text(), "one 2 three");
}

// The second "abc" equals LastClipText, so the pass does nothing. After "def" the same text is new
// again: the history moves its old entry up instead of listing it twice, while the edit box
// receives it a second time, giving "abcdefabc".
TEST_F(ClipboardWatchTest, SameTextTwiceIsNoticedOnceAndARepeatMovesToTheTop) {
  state.running = true;
  CopyInEditor("abc");
  CopyInEditor("abc");
  EXPECT_EQ(Entries(CoClipHistory()), Texts{"abc"});
  EXPECT_EQ(TxClip().Text(), "abc");
  CopyInEditor("def");
  CopyInEditor("abc");
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"abc", "def"}));
  EXPECT_EQ(TxClip().Text(), "abcdefabc");
}

TEST_F(ClipboardWatchTest, ClipboardWithoutTextReadsAsTheEmptyText) {
  CopyInEditor("abc");
  // An image alone still counts as a change: it reads as "", which differs from "abc", and so the
  // empty text gets an entry of its own.
  clipboard.SetContent(ClipboardContent{.otherFormats = {{"image/png", "png"}}});
  watch.PollClipboard();
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"", "abc"}));
  EXPECT_EQ(state.LastClipText, "");
}

TEST_F(ClipboardWatchTest, SecretIsSeenButRecordedNowhere) {
  state.running = true;
  CopyInEditor("password", true);
  EXPECT_EQ(CoClipHistory().ListCount(), 0);
  EXPECT_EQ(TxClip().Text(), "");
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  // LastClipText takes the secret although no list or field does. Without that, the text would
  // still look new on the next poll.
  EXPECT_EQ(state.LastClipText, "password");
  watch.PollClipboard();
  EXPECT_EQ(CoClipHistory().ListCount(), 0);
}

// The secret mark is looked at before the text is taken as a request: "<" is in SendTextKey, yet
// no key is sent and the edit text stays.
TEST_F(ClipboardWatchTest, SecretRequestCharacterIsNoRequest) {
  TxClip().SetText("hello");
  CopyInEditor("<", true);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(TxClip().Text(), "hello");
  EXPECT_EQ(CoHistory().ListCount(), 0);
}

// Runs the same delivery for each request character, given as a UTF-8 string because the
// full-width one takes several bytes.
class TransferRequestTest : public ClipboardWatchTest, public ::testing::WithParamInterface<const char*> {};

// Follows one request through all its effects: the keys reach the editor, the edit text moves to
// the transfer history, the clipboard is emptied and the run is stopped once. The request
// character itself must not show up in the clipboard history.
TEST_P(TransferRequestTest, DeliversTheEditTextIntoTheActiveWindowAndStops) {
  state.running = true;
  TxClip().SetText("hello");
  CopyInEditor(GetParam());
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(TxClip().Text(), "");
  EXPECT_EQ(Entries(CoHistory()), Texts{"hello"});
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = ""}));
  EXPECT_FALSE(state.running);
  EXPECT_EQ(mainWindow.stops, 1);
  EXPECT_EQ(CoClipHistory().ListCount(), 0);
  EXPECT_TRUE(desktop.forms.Notices().empty());
  // The emptied clipboard is a new text for the next pass.
  watch.PollClipboard();
  // The "" left by the request differs from the request character last seen, so it is recorded.
  // The edit box stays empty, and running is already off.
  EXPECT_EQ(Entries(CoClipHistory()), Texts{""});
  EXPECT_EQ(state.LastClipText, "");
  EXPECT_EQ(TxClip().Text(), "");
}

// The characters themselves cannot be part of a test name, which may hold only letters, digits and
// underscores, so the index picks a word for each.
INSTANTIATE_TEST_SUITE_P(RequestCharacters, TransferRequestTest, ::testing::Values("<", "＜"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("HalfWidth") : std::string("FullWidth");
                         });

// A request does not depend on running, and StopRunning is still called once although there is no
// run to end.
TEST_F(ClipboardWatchTest, RequestWhileStoppedIsTakenToo) {
  TxClip().SetText("hello");
  CopyInEditor("<");
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(mainWindow.stops, 1);
}

TEST_F(ClipboardWatchTest, RequestDeliversOnlyTheSelection) {
  TxClip().SetText("keep SEND keep");
  // Position 5 with length 4 is "SEND". Just that part is sent, recorded and cut out, which leaves
  // the two spaces that stood around it.
  TxClip().Select(5, 4);
  CopyInEditor("<");
  EXPECT_EQ(keys.ReceivedText(editor), "SEND");
  EXPECT_EQ(TxClip().Text(), "keep  keep");
  EXPECT_EQ(Entries(CoHistory()), Texts{"SEND"});
}

// With SendByClip the text travels over the clipboard, which must end up empty, holding neither
// the pasted text nor the "<" that was there before. The receiver gets the CR LF break as a single
// LF.
TEST_F(ClipboardWatchTest, RequestAsAPasteLeavesTheClipboardEmpty) {
  state.options.SendByClip = true;
  TxClip().SetText("line\r\nnext");
  CopyInEditor("<");
  EXPECT_EQ(keys.ReceivedText(editor), "line\nnext");
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = ""}));
}

// A setting of SendTextKey together with a copied text that must not count as a request under it.
struct NoRequestCase {
  const char* name;
  std::string sendTextKey;
  std::string copied;
};

// GoogleTest finds PrintTo by the parameter's namespace and prints the case name in its output,
// instead of the raw bytes of the struct.
void PrintTo(const NoRequestCase& c, std::ostream* os) { *os << c.name; }

class NoRequestTest : public ClipboardWatchTest, public ::testing::WithParamInterface<NoRequestCase> {};

// A text that is no request must leave the edit text and the transfer history alone and be
// recorded unchanged, including a trailing line break.
TEST_P(NoRequestTest, IsRecordedLikeAnyOtherText) {
  state.options.SendTextKey = GetParam().sendTextKey;
  TxClip().SetText("hello");
  CopyInEditor(GetParam().copied);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(Entries(CoClipHistory()), Texts{GetParam().copied});
  EXPECT_EQ(TxClip().Text(), "hello");
  EXPECT_EQ(CoHistory().ListCount(), 0);
}

// The whole clipboard text has to be one character of the key. "<<" fails although both its
// characters are in the key, "<" with a line break fails on its length, and an empty key matches
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, NoRequestTest,
                         ::testing::Values(NoRequestCase{"TwoRequestCharacters", "<＜", "<<"},
                                           NoRequestCase{"OtherCharacter", "<＜", "a"},
                                           NoRequestCase{"RequestWithLineBreak", "<＜", "<\r\n"},
                                           NoRequestCase{"EmptySendTextKey", "", "<"},
                                           NoRequestCase{"OtherSendTextKey", "#", "<"}),
                         [](const ::testing::TestParamInfo<NoRequestCase>& info) {
                           return std::string(info.param.name);
                         });

// "語" is three bytes in UTF-8 and second in the key, so this holds only if the key is compared by
// whole characters and not just by its first.
TEST_F(ClipboardWatchTest, SendTextKeyCharactersOfAnyKindAreRequests) {
  state.options.SendTextKey = "#語";
  TxClip().SetText("hello");
  CopyInEditor("語");
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
}

// With nowhere to deliver, the request falls back to ordinary text: "<" is recorded and, as
// running is on, inserted at the caret behind "hello". The run goes on, since nothing was
// delivered.
TEST_F(ClipboardWatchTest, RequestWithNoActiveWindowIsReportedAndTakenAsText) {
  state.running = true;
  TxClip().SetText("hello");
  TxClip().Select(5, 0);
  // CopyInEditor cannot be used here, because it activates the editor right before the poll.
  clipboard.Copy("<");
  windows.Activate(0);
  watch.PollClipboard();
  EXPECT_EQ(Messages(), Texts{std::string(kNoTargetWindow)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(Entries(CoClipHistory()), Texts{"<"});
  EXPECT_EQ(TxClip().Text(), "hello<");
  EXPECT_TRUE(state.running);
  EXPECT_EQ(state.LastClipText, "<");
}

// The editor closes after three keystrokes, so it has received "hel". The rest must not spill over
// into the other window, and the history keeps the full "hello world" so that the user can send it
// again.
TEST_F(ClipboardWatchTest, ReceiverClosingDuringARequestKeepsTheTextInTheTransferHistory) {
  TxClip().SetText("hello world");
  const platform::WindowHandle other = AddWindow("other");
  keys.CloseAfterKeystrokes(editor, 3);
  CopyInEditor("<");
  EXPECT_EQ(keys.ReceivedText(editor), "hel");
  EXPECT_EQ(keys.ReceivedText(other), "");
  EXPECT_EQ(Messages(), Texts{std::string(kNoTargetWindow)});
  EXPECT_EQ(Entries(CoHistory()), Texts{"hello world"});
  EXPECT_EQ(TxClip().Text(), "");
  EXPECT_EQ(clipboard.Read().text, "");
  EXPECT_EQ(mainWindow.stops, 1);
}

// The text is in the transfer history even though no keystroke got through, which is what makes
// emptying the edit box acceptable.
TEST_F(ClipboardWatchTest, FailingDeliveryOfARequestKeepsTheTextAndIsReportedOnce) {
  TxClip().SetText("hello");
  keys.FailNextSendKeys();
  CopyInEditor("<");
  EXPECT_EQ(Entries(CoHistory()), Texts{"hello"});
  EXPECT_EQ(TxClip().Text(), "");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(watch.ClipErrorShown());
  // The request counts as seen: the next pass does not deliver the emptied edit box again.
  watch.PollClipboard();
  EXPECT_EQ(Entries(CoHistory()), Texts{"hello"});
}

// One way for a delivery to fail, with the send mode it needs. The function gets the receiver too,
// because one of the failures is set on a window and not on the desktop.
struct FailingRequestCase {
  const char* name;
  bool sendByClip;
  std::function<void(platform::sim::SimDesktop&, platform::WindowHandle receiver)> fail;
  std::string_view message;  // as a command delivering the text reports it
};

void PrintTo(const FailingRequestCase& c, std::ostream* os) { *os << c.name; }

class FailingRequestTest : public ClipboardWatchTest, public ::testing::WithParamInterface<FailingRequestCase> {};

TEST_P(FailingRequestTest, IsReportedWithTheMessageOfACommand) {
  state.options.SendByClip = GetParam().sendByClip;
  TxClip().SetText("hello");
  // The failure has to be set up before the copy, as CopyInEditor polls and so delivers at once.
  GetParam().fail(desktop, editor);
  CopyInEditor("<");
  EXPECT_EQ(Messages(), Texts{std::string(GetParam().message)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
  EXPECT_EQ(Entries(CoHistory()), Texts{"hello"});
}

// The message follows the step that failed, not the send mode: a paste whose key cannot be sent
// reports the keystroke message, while a paste that the receiver never fetches reports the
// clipboard message.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingRequestTest,
    ::testing::Values(
        FailingRequestCase{"Keystrokes", false,
                           [](platform::sim::SimDesktop& d, platform::WindowHandle) { d.keys.FailNextSendKeys(); },
                           kKeystrokesFailed},
        FailingRequestCase{"PasteKey", true,
                           [](platform::sim::SimDesktop& d, platform::WindowHandle) { d.keys.FailNextSendKeys(); },
                           kKeystrokesFailed},
        FailingRequestCase{"PasteTextTooLarge", true,
                           [](platform::sim::SimDesktop& d, platform::WindowHandle) {
                             d.clipboard.InjectFailure(ClipboardOperation::OfferPasteText,
                                                       InjectedFailure::TextTooLarge);
                           },
                           kTextTooLarge},
        FailingRequestCase{"SaveClipboard", true,
                           [](platform::sim::SimDesktop& d, platform::WindowHandle) {
                             d.clipboard.InjectFailure(ClipboardOperation::Save, InjectedFailure::PlatformError);
                           },
                           kClipboardFailed},
        FailingRequestCase{
            "PasteNotFetched", true,
            [](platform::sim::SimDesktop& d, platform::WindowHandle receiver) { d.keys.IgnorePasteKey(receiver); },
            kClipboardFailed}),
    [](const ::testing::TestParamInfo<FailingRequestCase>& info) { return std::string(info.param.name); });

// An injected read failure lasts until it is replaced, so three polls fail in a row and give one
// message and one beep. ClipErrorShown carries the silence from pass to pass. A good read clears
// it, and the next failure is then reported anew.
TEST_F(ClipboardWatchTest, ReadFailureIsReportedOncePerRunOfFailures) {
  clipboard.InjectFailure(ClipboardOperation::Read, InjectedFailure::PlatformError);
  watch.PollClipboard();
  watch.PollClipboard();
  watch.PollClipboard();
  EXPECT_EQ(Messages(), Texts{std::string(kClipboardFailed)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
  EXPECT_TRUE(watch.ClipErrorShown());

  clipboard.InjectFailure(ClipboardOperation::Read, InjectedFailure::None);
  watch.PollClipboard();
  EXPECT_FALSE(watch.ClipErrorShown());

  clipboard.InjectFailure(ClipboardOperation::Read, InjectedFailure::TextTooLarge);
  watch.PollClipboard();
  watch.PollClipboard();
  EXPECT_EQ(Messages(), (Texts{std::string(kClipboardFailed), std::string(kTextTooLarge)}));
}

// The history holds too little for the text, but the edit box takes it. LastClipText therefore
// advances, and the second poll finds nothing new and repeats no message. ClipErrorShown stays
// off, as no error is pending.
TEST_F(ClipboardWatchTest, HistoryRefusingTheTextIsReportedOnceAndTheEditBoxStillGetsIt) {
  state.running = true;
  CoClipHistory().SetCapacity(4);
  CopyInEditor("too long for the list");
  watch.PollClipboard();
  EXPECT_EQ(Messages(), Texts{std::string(kTextTooLarge)});
  EXPECT_EQ(CoClipHistory().ListCount(), 0);
  EXPECT_EQ(TxClip().Text(), "too long for the list");
  EXPECT_EQ(state.LastClipText, "too long for the list");
  EXPECT_FALSE(watch.ClipErrorShown());
}

// Here the edit box refuses the text, 12 characters against a capacity of 8, and LastClipText
// keeps its old value. Each further pass tries again, so ClipErrorShown must hold the message
// back, and the history must move its entry instead of adding copies.
TEST_F(ClipboardWatchTest, FullEditBoxIsReportedOnceAndAgainAfterAFittingText) {
  state.running = true;
  TxClip().SetCapacity(8);
  CopyInEditor("far too long");
  for (int pass = 0; pass < 3; ++pass) watch.PollClipboard();
  EXPECT_EQ(Messages(), Texts{std::string(kTextTooLarge)});
  EXPECT_EQ(state.LastClipText, "on the clipboard at start");
  EXPECT_EQ(Entries(CoClipHistory()), Texts{"far too long"});

  // A text that fits ends the run of failures and clears the flag, so the next text that is too
  // long gives a second message.
  CopyInEditor("fits");
  EXPECT_EQ(TxClip().Text(), "fits");
  EXPECT_FALSE(watch.ClipErrorShown());
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"fits", "far too long"}));

  CopyInEditor("too long again");
  EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace
}  // namespace relaypad::engine
