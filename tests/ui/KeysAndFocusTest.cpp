/*
 * Checks what Enter and other keys do in the edit box and the two history fields, and how the
 * focus and the active window follow the user. The key tests start with a running transfer, a
 * target window and "hello" in the edit box. They then type into a field and compare the text the
 * target received with what is left in the fields. The focus tests start the program themselves
 * and move the simulated cursor between passes.
 */
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using Texts = std::vector<std::string>;

class KeysTest : public RelayPadTest {
 protected:
  // The settings have to be written before Start. SendByClip is off, so deliveries arrive as
  // keystrokes that the tests can count in keys.Calls().
  KeysTest() {
    WriteSettings("[Option]\nSendByClip=No\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\n");
    Start();
    editor = AddTarget();
    MainForm().ClickMenu(MainWndNames::MnStart);
    Field(MainWndNames::TxClip).TypeText("hello");
  }
  void ShiftDown() { windows.PressKey(platform::kVkShift); }

  platform::WindowHandle editor = 0;
};

TEST_F(KeysTest, ShiftEnterInTheEditBoxCopiesToTheWindowAndIsSwallowed) {
  ShiftDown();
  Field(MainWndNames::TxClip).Type(13);
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"hello"});
  EXPECT_TRUE(State().running);
}

TEST_F(KeysTest, PlainEnterInTheEditBoxBreaksTheLine) {
  Field(MainWndNames::TxClip).Type(13);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello\r\n");
  EXPECT_TRUE(keys.Calls().empty());
}

TEST_F(KeysTest, ShiftPressedEarlierButReleasedCountsAsUp) {
  // Pressed and let go again before Enter, so only the state at the time of the key may count and
  // not an earlier press.
  windows.TapKey(platform::kVkShift);
  Field(MainWndNames::TxClip).Type(13);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello\r\n");
  EXPECT_TRUE(keys.Calls().empty());
}

// An input method hands the key on after the hand has let Shift go: the key's own Shift still counts.
TEST_F(KeysTest, ShiftLetGoBeforeTheHandlerRunsStillCopiesToTheWindow) {
  ShiftDown();
  // Lets go of Shift just before the program next reads the key state, so a handler that asked
  // only at that moment would take the key for a plain Enter.
  windows.BeforeNextKeyStateRead([this] { windows.ReleaseKey(platform::kVkShift); });
  Field("TxClip").Type(13);
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(Field("TxClip").Text(), "hello");
}

TEST_F(KeysTest, CtrlEnterInTheEditBoxMovesToTheWindowAndStops) {
  // Ctrl+Enter arrives as character 10, whereas plain Enter is 13. Moving, unlike copying, empties
  // the edit box and ends the running state.
  Field(MainWndNames::TxClip).Type(10);
  EXPECT_EQ(keys.ReceivedText(editor), "hello");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "");
  EXPECT_EQ(Entries(Field(MainWndNames::CoHistory)), Texts{"hello"});
  EXPECT_FALSE(State().running);
}

TEST_F(KeysTest, OtherCharactersEditTheEditBox) {
  // Shift alone must not trigger a delivery; it has to come with Enter.
  ShiftDown();
  Field(MainWndNames::TxClip).TypeText("!");
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello!");
  EXPECT_TRUE(keys.Calls().empty());
}

TEST_F(KeysTest, EnterInTheTransferHistoryReplacesTheEditText) {
  AddTransferHistory({"recalled"});
  Field(MainWndNames::CoHistory).Type(13);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "recalled");
  EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
  EXPECT_TRUE(keys.Calls().empty());
}

TEST_F(KeysTest, ShiftEnterInTheTransferHistoryDeliversItsText) {
  AddTransferHistory({"recalled"});
  ShiftDown();
  Field(MainWndNames::CoHistory).Type(13);
  EXPECT_EQ(keys.ReceivedText(editor), "recalled");
  // The history text goes straight to the window, so the edit box keeps its own.
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello");
}

TEST_F(KeysTest, EnterInTheClipboardHistoryInsertsAtTheCaret) {
  AddClipHistory({" world"});
  // An empty selection at position 5 puts the caret after "hello", so the inserted " world" lands
  // at the end.
  Field(MainWndNames::TxClip).Select(5, 0);
  Field(MainWndNames::CoClipHistory).Type(13);
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello world");
  EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
}

TEST_F(KeysTest, ShiftEnterInTheClipboardHistoryDeliversItsText) {
  AddClipHistory({"clip"});
  ShiftDown();
  Field(MainWndNames::CoClipHistory).Type(13);
  EXPECT_EQ(keys.ReceivedText(editor), "clip");
}

TEST_F(KeysTest, TypingIntoAHistoryFieldBeepsAndChangesNothing) {
  AddTransferHistory({"entry"});
  AddClipHistory({"clip"});
  for (const char* name : {MainWndNames::CoHistory, MainWndNames::CoClipHistory}) {
    SCOPED_TRACE(name);
    const std::string before = Field(name).Text();
    const int beeps = forms.BeepCount();
    Field(name).Type('a');
    Field(name).Type(8);
    EXPECT_EQ(Field(name).Text(), before);
    // Two refused characters, so two beeps. The count is compared with its value before, because
    // the loop runs for both fields.
    EXPECT_EQ(forms.BeepCount(), beeps + 2);
  }
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello");
  EXPECT_TRUE(keys.Calls().empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(KeysTest, SendTextKeyTypedIntoTheEditBoxIsJustText) {
  Field(MainWndNames::TxClip).TypeText("<");
  // Gives the idle tasks a chance to act, since a request to send must come from the clipboard and
  // not from typing here.
  Pass();
  EXPECT_EQ(Field(MainWndNames::TxClip).Text(), "hello<");
  EXPECT_TRUE(keys.Calls().empty());
}

using FocusTest = RelayPadTest;

TEST_F(FocusTest, TheFieldThatLastReceivedTheFocusIsRemembered) {
  Start();
  EXPECT_EQ(Main().LastFocusControl(), &Field(MainWndNames::TxClip));
  for (const char* name :
       {MainWndNames::CoAppList, MainWndNames::CoHistory, MainWndNames::CoClipHistory, MainWndNames::TxClip}) {
    Field(name).Click();
    EXPECT_EQ(Main().LastFocusControl(), &Field(name)) << name;
  }
  // Opening the list without a click on the field counts as receiving the focus as well.
  Field(MainWndNames::CoAppList).DropDown();
  EXPECT_EQ(Main().LastFocusControl(), &Field(MainWndNames::CoAppList));
}

TEST_F(FocusTest, CursorEnteringRelayPadFocusesTheEditBoxAndTakesTheTarget) {
  Start();
  const platform::WindowHandle editor = windows.AddWindow({.title = "editor"});
  windows.Activate(editor);
  // Puts the focus on another field, so that the later check on the edit box proves a move. The
  // editor is then activated again to be the window the cursor comes from.
  Field(MainWndNames::CoAppList).SetFocus();
  windows.Activate(editor);
  windows.MoveCursor({1000, 900});
  // This pass sees the cursor outside the frame, so the next one can notice that it has entered.
  Pass();
  windows.MoveCursor({150, 200}, FrameHandle());
  Pass();
  EXPECT_EQ(windows.GetActiveWindow(), FrameHandle());
  EXPECT_TRUE(Field(MainWndNames::TxClip).HasFocus());
  EXPECT_EQ(Main().LastFocusControl(), &Field(MainWndNames::TxClip));
  EXPECT_EQ(Field(MainWndNames::CoAppList).Text(), "editor");
  // Leaving the frame hands the activation back to the editor at the next pass.
  windows.MoveCursor({1000, 900});
  Pass();
  EXPECT_EQ(windows.GetActiveWindow(), editor);
}

}  // namespace
}  // namespace relaypad::ui
