/*
 * Sends text to simulated windows, typed as keystrokes or pasted through the clipboard, and checks
 * what arrives, what the clipboard holds afterwards and what the user is told. SendTextToWindow
 * answers with a result or lets a platform error out; DeliverAndReport turns either into a beep
 * and a message, or into silence on success. The SendByClip option picks the way. Failures are
 * arranged in the simulated windows, keys or clipboard before the call, and a second window is
 * there to show text that goes astray.
 */
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Messages.h"
#include "engine/TextTransfer.h"

namespace relaypad::engine {
namespace {

using platform::SendResult;
using platform::sim::ClipboardContent;
using platform::sim::ClipboardOperation;
using platform::sim::InjectedFailure;

class TextTransferTest : public EngineTest {
 protected:
  // Neither window is activated here, so RelayPad's own frame is the active one when a test
  // starts.
  TextTransferTest() {
    editor = AddWindow("editor");
    other = AddWindow("other");
  }

  std::size_t ActivationsOf(platform::WindowHandle window) const {
    std::size_t count = 0;
    for (platform::WindowHandle requested : windows.ActivationRequests()) count += requested == window;
    return count;
  }

  platform::WindowHandle editor = 0;
  platform::WindowHandle other = 0;
};

struct TypedCase {
  const char* name;
  std::string text;
  std::string received;  // as the receiving program holds it: Enter as a line feed
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedTextTest : public TextTransferTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextTest, ArrivesAsWritten) {
  EXPECT_EQ(SendTextToWindow(engine, editor, GetParam().text), SendResult::Delivered);
  EXPECT_EQ(keys.ReceivedText(editor), GetParam().received);
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_EQ(keys.ReceivedText(other), "");
}

// Signs such as +, ^, %, ~ and braces have a meaning in key descriptions (+{INSERT} is
// Shift+Insert), so they have to be sent in a form that types them as plain characters.
INSTANTIATE_TEST_SUITE_P(Cases, TypedTextTest,
                         ::testing::Values(TypedCase{"SpecialCharacters", "a+b(c) ~^%{}[]", "a+b(c) ~^%{}[]"},
                                           TypedCase{"CrLfIsOneEnter", "one\r\ntwo", "one\ntwo"},
                                           TypedCase{"LoneLineFeedDropped", "a\nb", "ab"},
                                           TypedCase{"Japanese", "日本語ｶﾀｶﾅ、です。", "日本語ｶﾀｶﾅ、です。"}),
                         [](const ::testing::TestParamInfo<TypedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TextTransferTest, KeystrokesGoInPiecesEachAfterActivatingTheReceiver) {
  // The user clicks elsewhere while the first piece is typed: the second piece activates the receiver again.
  keys.DeactivateAfterKeystrokes(editor, 257, other);
  EXPECT_EQ(SendTextToWindow(engine, editor, std::string(300, 'a')), SendResult::Delivered);
  EXPECT_EQ(keys.DescriptionsSentTo(editor),
            (std::vector<std::string>{std::string(257, 'a'), std::string(43, 'a')}));
  EXPECT_EQ(keys.ReceivedText(editor), std::string(300, 'a'));
  EXPECT_EQ(ActivationsOf(editor), 2u);
  EXPECT_EQ(keys.ReceivedText(other), "");
}

// No text means no piece, and it is the piece that brings the activation. Pasting differs: there
// an empty text still activates the window and sends the paste key.
TEST_F(TextTransferTest, EmptyTextAsKeystrokesNeitherActivatesNorTypes) {
  EXPECT_EQ(SendTextToWindow(engine, editor, ""), SendResult::Delivered);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_TRUE(windows.ActivationRequests().empty());
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

// 600 characters would take three pieces (257, 257 and 86). Closing at the tenth key ends the
// delivery within the first, so the log holds one call and no other window gets the rest.
TEST_F(TextTransferTest, ReceiverClosingMidwayTypesNothingAnywhereElse) {
  keys.CloseAfterKeystrokes(editor, 10);
  EXPECT_EQ(SendTextToWindow(engine, editor, std::string(600, 'a')), SendResult::ReceiverLost);
  EXPECT_EQ(keys.ReceivedText(editor), std::string(10, 'a'));
  for (const platform::sim::SentKeys& call : keys.Calls()) EXPECT_EQ(call.receiver, editor);
  EXPECT_EQ(keys.Calls().size(), 1u);
  EXPECT_EQ(keys.ReceivedText(other), "");
  EXPECT_EQ(keys.ReceivedText(Frame()), "");
}

// Here the first piece is complete when the window closes, so the loss has to be noticed before
// the second piece is typed.
TEST_F(TextTransferTest, ReceiverClosingBetweenPiecesStopsTheDelivery) {
  keys.CloseAfterKeystrokes(editor, 257);
  EXPECT_EQ(SendTextToWindow(engine, editor, std::string(600, 'a')), SendResult::ReceiverLost);
  EXPECT_EQ(keys.Calls().size(), 1u);
  EXPECT_EQ(keys.ReceivedText(other), "");
}

// Unlike a loss between pieces, this one cannot be mended by activating again: 5 of 257 keys
// arrived, and going on with the next piece would leave a gap of 252 characters.
TEST_F(TextTransferTest, ReceiverLosingTheActivationMidPieceStopsTheDelivery) {
  keys.DeactivateAfterKeystrokes(editor, 5, other);
  EXPECT_EQ(SendTextToWindow(engine, editor, std::string(600, 'a')), SendResult::ReceiverLost);
  EXPECT_EQ(keys.ReceivedText(editor), std::string(5, 'a'));
  EXPECT_EQ(keys.ReceivedText(other), "");
  EXPECT_EQ(keys.Calls().size(), 1u);
}

TEST_F(TextTransferTest, ReceiverThatRefusesTheActivationGetsNothingAndNeitherDoesAnyOther) {
  windows.Activate(other);
  // Asking for the activation has no effect now, so the sender has to look at who is active before
  // typing; otherwise the text would go to the other window.
  windows.SetRefusesActivation(editor, true);
  EXPECT_EQ(SendTextToWindow(engine, editor, "secret"), SendResult::ReceiverLost);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(keys.ReceivedText(other), "");
}

TEST_F(TextTransferTest, VanishedReceiverIsNotActivatedAndGetsNothing) {
  windows.CloseWindow(editor);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::ReceiverLost);
  EXPECT_TRUE(windows.ActivationRequests().empty());
  EXPECT_TRUE(keys.Calls().empty());
}

TEST_F(TextTransferTest, ActivateWindowRestoresRaisesAndActivates) {
  windows.SetMinimized(editor, true);
  ActivateWindow(engine, editor);
  EXPECT_EQ(windows.GetActiveWindow(), editor);
  EXPECT_EQ(windows.TopLevelWindows().front(), editor);
  EXPECT_TRUE(windows.IsWindowVisible(editor));
}

TEST_F(TextTransferTest, ActivateWindowDoesNothingForAVanishedWindowOrNone) {
  windows.CloseWindow(editor);
  ActivateWindow(engine, editor);
  ActivateWindow(engine, 0);
  EXPECT_TRUE(windows.ActivationRequests().empty());
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
}

class PasteTest : public TextTransferTest {
 protected:
  PasteTest() { state.options.SendByClip = true; }
};

TEST_F(PasteTest, SeveralLinesArriveInOnePasteAndTheClipboardTextComesBack) {
  clipboard.Copy("before");
  // The 400 x alone exceed a keystroke piece of 257, yet a single paste key has to carry the whole
  // text.
  const std::string text = "line one\r\nline two (+^%~) \r\n" + std::string(400, 'x');
  EXPECT_EQ(SendTextToWindow(engine, editor, text), SendResult::Delivered);
  EXPECT_EQ(keys.DescriptionsSentTo(editor), std::vector<std::string>{"+{INSERT}"});
  EXPECT_EQ(keys.ReceivedText(editor), "line one\nline two (+^%~) \n" + std::string(400, 'x'));
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "before"}));
  // No offer may stay open: the pasted text belongs on the clipboard just for the time of the
  // delivery.
  EXPECT_FALSE(clipboard.OfferedText().has_value());
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

TEST_F(PasteTest, EveryClipboardFormatSurvivesAPicture) {
  // There is no text format here, and the bytes include line ends and a non-ASCII one, so saving
  // text alone or converting the data would show in the comparison.
  const ClipboardContent picture{.otherFormats = {{"image/png", std::string("\x89PNG\r\n\x1a\n", 8)}}};
  clipboard.SetContent(picture);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::Delivered);
  EXPECT_EQ(keys.ReceivedText(editor), "text");
  EXPECT_EQ(clipboard.Content(), picture);
}

TEST_F(PasteTest, EmptyTextActivatesAndPastesNothing) {
  clipboard.Copy("kept");
  EXPECT_EQ(SendTextToWindow(engine, editor, ""), SendResult::Delivered);
  EXPECT_EQ(ActivationsOf(editor), 1u);
  EXPECT_EQ(keys.DescriptionsSentTo(editor), std::vector<std::string>{"+{INSERT}"});
  EXPECT_EQ(keys.ReceivedText(editor), "");
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "kept"}));
}

TEST_F(PasteTest, LostReceiverGetsNoPasteKeyAndTheClipboardComesBack) {
  clipboard.Copy("kept");
  windows.Activate(other);
  windows.SetRefusesActivation(editor, true);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::ReceiverLost);
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_EQ(keys.ReceivedText(other), "");
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "kept"}));
}

TEST_F(PasteTest, ReceiverThatNeverFetchesStillGetsTheClipboardBackAndIsReported) {
  clipboard.Copy("kept");
  keys.IgnorePasteKey(editor);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::PasteNotFetched);
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "kept"}));
  EXPECT_FALSE(clipboard.OfferedText().has_value());

  // The receiver still ignores the paste key, so this second delivery fails in the same way and
  // shows how PasteNotFetched is reported.
  DeliverAndReport(engine, editor, "text");
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kClipboardFailed)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
}

// Where the system does not say who fetched, a clipboard watcher (here in the receiver's own program) fetching the
// fresh offer before the paste key is no paste.
TEST_F(PasteTest, AFetchBeforeThePasteKeyIsNoPaste) {
  clipboard.Copy("kept");
  clipboard.WatchOffers(windows.GetWindowTask(editor));
  keys.IgnorePasteKey(editor);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::PasteNotFetched);
  // The watcher stays in place; what turns the result into Delivered is the fetch that follows the
  // paste key.
  keys.IgnorePasteKey(editor, false);
  EXPECT_EQ(SendTextToWindow(engine, editor, "text"), SendResult::Delivered);
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "kept"}));
}

// The failure leaves as an exception, not as a SendResult, so the clipboard has to be restored on
// that way out too.
TEST_F(PasteTest, FailingPasteKeyLeavesNoTemporaryTextOnTheClipboard) {
  clipboard.Copy("kept");
  keys.FailNextSendKeys();
  EXPECT_THROW(SendTextToWindow(engine, editor, "text"), platform::PlatformError);
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "kept"}));
  EXPECT_FALSE(clipboard.OfferedText().has_value());
}

struct FailureCase {
  const char* name;
  bool sendByClip;
  ClipboardOperation operation;  // ignored without sendByClip
  InjectedFailure failure;       // None: the keystroke sender fails
  std::string_view message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DeliveryFailureTest : public TextTransferTest, public ::testing::WithParamInterface<FailureCase> {};

// Arranges one failure, lets DeliverAndReport handle it and compares the complete list of notices,
// so a second message, a missing beep or the reverse order fails the test.
TEST_P(DeliveryFailureTest, IsReportedWithBeepAndMessage) {
  const FailureCase& c = GetParam();
  state.options.SendByClip = c.sendByClip;
  clipboard.Copy("kept");
  if (c.failure == InjectedFailure::None) {
    keys.FailNextSendKeys();
  } else {
    clipboard.InjectFailure(c.operation, c.failure);
  }
  DeliverAndReport(engine, editor, "text");
  EXPECT_EQ(desktop.forms.Notices(),
            (std::vector<platform::sim::Notice>{
                {.kind = platform::sim::NoticeKind::Beep},
                {.kind = platform::sim::NoticeKind::MessageBox, .text = std::string(c.message)}}));
  // Ends the injected failure so that it cannot disturb the read. The old text has to be there in
  // every case, even where Restore was the operation set to fail.
  clipboard.InjectFailure(c.operation, InjectedFailure::None);
  EXPECT_EQ(clipboard.Read().text, "kept");
}

// The message follows the step that failed, not the option: a failing paste key gives the
// keystroke message although SendByClip is on, and a text too large for the clipboard has its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryFailureTest,
    ::testing::Values(
        FailureCase{"Keystrokes", false, ClipboardOperation::Read, InjectedFailure::None, kKeystrokesFailed},
        FailureCase{"PasteKey", true, ClipboardOperation::Read, InjectedFailure::None, kKeystrokesFailed},
        FailureCase{"SaveClipboard", true, ClipboardOperation::Save, InjectedFailure::PlatformError,
                    kClipboardFailed},
        FailureCase{"OfferPasteText", true, ClipboardOperation::OfferPasteText, InjectedFailure::PlatformError,
                    kClipboardFailed},
        FailureCase{"MarkPasteKey", true, ClipboardOperation::BeforePasteKey, InjectedFailure::PlatformError,
                    kClipboardFailed},
        FailureCase{"PasteTextTooLarge", true, ClipboardOperation::OfferPasteText, InjectedFailure::TextTooLarge,
                    kTextTooLarge},
        FailureCase{"RestoreClipboard", true, ClipboardOperation::Restore, InjectedFailure::PlatformError,
                    kClipboardFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A ReceiverLost result is no exception, yet it ends in the same pattern of one beep and one
// message.
TEST_F(TextTransferTest, LostReceiverIsReportedAsNoTargetWindow) {
  windows.CloseWindow(editor);
  DeliverAndReport(engine, editor, "text");
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kNoTargetWindow)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
}

TEST_F(TextTransferTest, SuccessfulDeliveryReportsNothing) {
  DeliverAndReport(engine, editor, "text");
  // The list holds beeps as well as message boxes, so an empty one means complete silence.
  EXPECT_TRUE(desktop.forms.Notices().empty());
  EXPECT_EQ(keys.ReceivedText(editor), "text");
}

}  // namespace
}  // namespace relaypad::engine
