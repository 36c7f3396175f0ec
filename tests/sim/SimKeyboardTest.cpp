/*
 * Sends key descriptions such as "a{+}b" to a simulated window and reads back the text that window
 * holds afterwards. The fixture makes one active window, and the keyboard works on the same
 * windows and clipboard as the tests. A send needs its receiver to be active, may itself close or
 * deactivate that receiver partway, and takes pasted text from the clipboard. Tests therefore set
 * up windows, clipboard and scheduled events first, then send, then look at the result and the
 * text.
 */
#include "platform/sim/SimKeyboard.h"

#include <gtest/gtest.h>

namespace relaypad::platform::sim {
namespace {

class SimKeyboardTest : public ::testing::Test {
 protected:
  SimKeyboardTest() {
    editor = windows.AddWindow({.title = "editor"});
    windows.Activate(editor);
  }

  SimWindows windows;
  SimClipboard clipboard;
  // Built from windows and clipboard, so it is declared after them: members are constructed in
  // declaration order.
  SimKeyboard keys{windows, clipboard};
  WindowHandle editor = 0;
};

TEST_F(SimKeyboardTest, TypesEscapesAndEnterAsAReceiverHoldsThem) {
  struct Case {
    const char* description;
    const char* received;
  };
  // "+a^c%x" gives "A": + shifts the a, while ^c and %x add nothing. A bare ~ and \r both arrive
  // as \n, but {~} is a literal tilde.
  const Case cases[] = {
      {"a{+}b{(}c{)}", "a+b(c)"},
      {"{~}{{}{}}{[}{]}{^}{%}", "~{}[]^%"},
      {"one\rtwo~", "one\ntwo\n"},
      {"日本語", "日本語"},
      {"+a^c%x", "A"},  // Ctrl and Alt with a character type nothing
  };
  for (const Case& c : cases) {
    // Received text adds up from call to call and the rows share one window, so each row gets its
    // own keyboard.
    SimKeyboard fresh(windows, clipboard);
    EXPECT_EQ(fresh.SendKeys(editor, c.description), SendResult::Delivered) << c.description;
    EXPECT_EQ(fresh.ReceivedText(editor), c.received) << c.description;
  }
}

TEST_F(SimKeyboardTest, RecordsEveryCallPerReceiver) {
  keys.SendKeys(editor, "ab");
  keys.SendKeys(editor, "cd");
  EXPECT_EQ(keys.DescriptionsSentTo(editor), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(keys.ReceivedText(editor), "abcd");
}

TEST_F(SimKeyboardTest, MalformedOrFailingCallsThrow) {
  // The final "ok" shows that a malformed description types nothing, not even the "a" ahead of the
  // bracket.
  EXPECT_THROW(keys.SendKeys(editor, "a[b"), PlatformError);
  EXPECT_THROW(keys.SendKeys(editor, "{"), PlatformError);
  // The failure is used up by one call, so the same text goes through on the next.
  keys.FailNextSendKeys();
  EXPECT_THROW(keys.SendKeys(editor, "ok"), PlatformError);
  EXPECT_EQ(keys.SendKeys(editor, "ok"), SendResult::Delivered);
  EXPECT_EQ(keys.ReceivedText(editor), "ok");
}

TEST_F(SimKeyboardTest, OnlyTheActiveWindowReceives) {
  const WindowHandle other = windows.AddWindow({.title = "other"});
  // Adding a window does not activate it, so editor is still the active one here.
  EXPECT_EQ(keys.SendKeys(other, "x"), SendResult::ReceiverLost);
  windows.CloseWindow(editor);
  EXPECT_EQ(keys.SendKeys(editor, "x"), SendResult::ReceiverLost);
  EXPECT_EQ(keys.ReceivedText(other), "");
}

TEST_F(SimKeyboardTest, ReceiverClosingMidDeliveryStopsTheRest) {
  const WindowHandle below = windows.AddWindow({.title = "below"});
  windows.Lower(below);
  // Three of the six keystrokes arrive before the window closes. Its text can still be read after
  // that.
  keys.CloseAfterKeystrokes(editor, 3);
  EXPECT_EQ(keys.SendKeys(editor, "abcdef"), SendResult::ReceiverLost);
  EXPECT_EQ(keys.ReceivedText(editor), "abc");
  EXPECT_EQ(windows.GetActiveWindow(), below);
}

TEST_F(SimKeyboardTest, ReceiverLosingActivationMidDeliveryStopsTheRest) {
  const WindowHandle thief = windows.AddWindow({.title = "thief"});
  keys.DeactivateAfterKeystrokes(editor, 2, thief);
  // The second keystroke completes the text, so this call counts as delivered although thief is
  // active by its end. The loss shows in the next call.
  EXPECT_EQ(keys.SendKeys(editor, "ab"), SendResult::Delivered);
  EXPECT_EQ(windows.GetActiveWindow(), thief);
  EXPECT_EQ(keys.SendKeys(editor, "cd"), SendResult::ReceiverLost);
  EXPECT_EQ(keys.ReceivedText(editor), "ab");
}

TEST_F(SimKeyboardTest, ShiftInsertPastesTheOfferedTextAndCountsAsAFetch) {
  clipboard.Copy("before");
  clipboard.OfferPasteText("line1\r\nline2");
  // An offer alone is no fetch; the receiver has to paste first.
  EXPECT_EQ(clipboard.WaitForPasteFetch(windows.GetWindowTask(editor)), SendResult::PasteNotFetched);
  clipboard.BeforePasteKey();
  EXPECT_EQ(keys.SendKeys(editor, "+{INSERT}"), SendResult::Delivered);
  EXPECT_EQ(keys.ReceivedText(editor), "line1\nline2");
  EXPECT_EQ(clipboard.WaitForPasteFetch(windows.GetWindowTask(editor)), SendResult::Delivered);
  // The fetch belongs to the task of the window that pasted, so waiting on another task finds
  // none.
  EXPECT_EQ(clipboard.WaitForPasteFetch(windows.NewTask()), SendResult::PasteNotFetched);

  keys.SendKeys(editor, "{INSERT}^{INSERT}");
  EXPECT_EQ(keys.ReceivedText(editor), "line1\nline2") << "only Shift+Insert pastes";
}

TEST_F(SimKeyboardTest, WithoutAnOfferThePasteTakesTheClipboardText) {
  clipboard.Copy("plain");
  keys.SendKeys(editor, "+{INSERT}");
  EXPECT_EQ(keys.ReceivedText(editor), "plain");
}

TEST_F(SimKeyboardTest, AWindowIgnoringThePasteKeyFetchesNothing) {
  keys.IgnorePasteKey(editor);
  clipboard.OfferPasteText("x");
  clipboard.BeforePasteKey();
  keys.SendKeys(editor, "+{INSERT}");
  EXPECT_EQ(keys.ReceivedText(editor), "");
  EXPECT_EQ(clipboard.WaitForPasteFetch(windows.GetWindowTask(editor)), SendResult::PasteNotFetched);
}

}  // namespace
}  // namespace relaypad::platform::sim
