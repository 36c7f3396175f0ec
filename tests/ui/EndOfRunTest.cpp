/*
 * Checks how the program ends when a quit request arrives while it is idle or delivering text, and
 * how it saves when the session merely asks for that. A test queues its actions first and then
 * calls RunToTheEnd, which returns once the idle loop is over. The common closing check expects no
 * open forms, the changed settings in storage and no message to the user.
 */
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "core/IdleLoop.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {
namespace {

using platform::sim::ClipboardContent;

// The run ended from outside (a signal, the session ending) or asked to save by the session.
class EndOfRunTest : public RelayPadTest {
 protected:
  EndOfRunTest() {
    WriteSettings("[Option]\nSendByClip=No\nClrText=No\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\n");
    Start();
    editor = AddTarget();
  }
  // The idle loop as the program runs it, to its end.
  void RunToTheEnd() { core::RunIdleLoop(forms, *app); }
  void QuitAfterKeystrokes(int keystrokes) {
    keys.AfterKeystrokes(editor, keystrokes, [this] { forms.RequestQuit(); });
  }
  void DeliverEditText(const std::string& text) {
    // Posted, so that the delivery starts inside the loop run by RunToTheEnd. The lambda holds its
    // own copy of the text because it may outlive the caller's string.
    forms.Post([this, text] {
      Field(MainWndNames::TxClip).SetText(text);
      MainForm().ClickMenu(MainWndNames::MnTransCopyApp);
    });
  }
  void ExpectEndedWithTheSettingsWritten() {
    EXPECT_EQ(forms.OpenForms(), 0);
    EXPECT_EQ(StoredForm("HistoryNo"), " 5");
    // Left, top, width and height in twips, 15 to a pixel: the frame at 200, 150 measuring 400 by
    // 350 pixels gives these four numbers.
    EXPECT_EQ(StoredForm("MainPos"), " 3000  2250  6000  5250");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }

  platform::WindowHandle editor = 0;
};

TEST_F(EndOfRunTest, QuitRequestEndsTheRunAsClosingTheFrameDoes) {
  Options().HistoryNo = 5;
  FrameForm().MoveOuter({200, 150, 600, 500});
  forms.Post([this] { forms.RequestQuit(); });
  RunToTheEnd();
  ExpectEndedWithTheSettingsWritten();
}

TEST_F(EndOfRunTest, QuitDuringAKeystrokeDeliveryStopsItAtTheNextPiece) {
  Options().HistoryNo = 5;
  FrameForm().MoveOuter({200, 150, 600, 500});
  const std::string text(600, 'a');  // three pieces
  QuitAfterKeystrokes(10);
  DeliverEditText(text);
  RunToTheEnd();
  ExpectEndedWithTheSettingsWritten();
  ASSERT_EQ(keys.DescriptionsSentTo(editor).size(), 1u);
  // The piece under way when the quit came, at the tenth keystroke, still arrives whole; the other
  // two are not sent.
  EXPECT_EQ(keys.ReceivedText(editor), keys.DescriptionsSentTo(editor)[0]);
}

TEST_F(EndOfRunTest, QuitDuringAPasteDeliveryPutsTheClipboardBack) {
  Options().HistoryNo = 5;
  Options().SendByClip = true;
  FrameForm().MoveOuter({200, 150, 600, 500});
  clipboard.Copy("the user's");
  QuitAfterKeystrokes(1);  // the paste key
  DeliverEditText("pasted");
  RunToTheEnd();
  ExpectEndedWithTheSettingsWritten();
  EXPECT_EQ(keys.ReceivedText(editor), "pasted");
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "the user's"}));
}

TEST_F(EndOfRunTest, DeliveryAskedForAfterTheQuitRequestDoesNotStart) {
  // Covers both ways of delivery; the idle loop is not run, so the menu command itself must
  // decline.
  for (const bool sendByClip : {false, true}) {
    Options().SendByClip = sendByClip;
    forms.RequestQuit();
    Field(MainWndNames::TxClip).SetText("late");
    MainForm().ClickMenu(MainWndNames::MnTransCopyApp);
    EXPECT_TRUE(keys.Calls().empty()) << sendByClip;
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << sendByClip;
  }
}

TEST_F(EndOfRunTest, SessionSaveRequestWritesTheSettingsAndTheRunGoesOn) {
  Options().HistoryNo = 5;
  FrameForm().MoveOuter({200, 150, 600, 500});
  forms.SaveRequested();
  EXPECT_EQ(StoredForm("HistoryNo"), " 5");
  EXPECT_EQ(StoredForm("MainPos"), " 3000  2250  6000  5250");
  EXPECT_GT(forms.OpenForms(), 0);

  FrameForm().SetState(platform::WindowState::Maximized);
  Options().HistoryNo = 6;
  forms.SaveRequested();
  EXPECT_EQ(StoredForm("HistoryNo"), " 6");
  EXPECT_EQ(StoredForm("MainPos"), " 3000  2250  6000  5250") << "a maximized frame keeps the normal position";
}

}  // namespace
}  // namespace relaypad::ui
