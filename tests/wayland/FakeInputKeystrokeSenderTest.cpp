// KWin's keys and clipboard: the data control that sway has too, and texts delivered as pastes through the
// clipboard with the paste key pressed by fake input.
#include "platform/wayland/FakeInputKeystrokeSender.h"

#include "CompositorTest.h"  // gtest before the X headers, whose None it would take
#include "HeadlessKWin.h"
#include "platform/wayland/WaylandClipboard.h"

namespace relaypad::platform::wayland::test {
namespace {

class KWinTest : public CompositorTest<HeadlessKWin> {
 protected:
  void SetUp() override {
    CompositorTest::SetUp();
    if (IsSkipped()) return;
    clipboard_ = std::make_unique<WaylandClipboard>(compositor().DisplayName());
    sender_ = std::make_unique<FakeInputKeystrokeSender>(connection(), windows(), *clipboard_);
  }
  void TearDown() override {
    sender_.reset();
    clipboard_.reset();
    CompositorTest::TearDown();
  }
  WaylandClipboard& clipboard() { return *clipboard_; }
  FakeInputKeystrokeSender& sender() { return *sender_; }

  // Whether what other programs paste comes to be `text`.
  static bool PastedEventually(const std::string& text) {
    Eventually([&] { return PastedElsewhere("text/plain") == text; });
    return PastedElsewhere("text/plain") == text;
  }

 private:
  std::unique_ptr<WaylandClipboard> clipboard_;
  std::unique_ptr<FakeInputKeystrokeSender> sender_;
};

TEST_F(KWinTest, TheClipboardIsReadAndWrittenWithEngineLineBreaks) {
  const auto copy = compositor().StartClient({"wl-copy", "--foreground", "copied\nコピー"});
  EXPECT_TRUE(Eventually([&] { return clipboard().Read().text == "copied\r\nコピー"; }));
  clipboard().SetText("ours\r\nらくだ");
  EXPECT_TRUE(PastedEventually("ours\nらくだ"));
}

struct PastedCase {
  const char* name;
  std::string description;
  std::string expected;  // as the field holds it
};

const PastedCase kTexts[] = {
    {"special characters", "a{+}b{^}{%}{~}{(}c{)}{{}{}}{[}{]}", "a+b^%~(c){}[]"},
    {"line breaks", "one\rtwo~three\rfour", "one\ntwo\nthree\nfour"},
    {"Japanese, half-width kana and an emoji", "日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end",
     "日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end"},
};

// Every text arrives whole, though fake input has only the layout's keys, and the clipboard is as it was.
TEST_F(KWinTest, TextsArriveExactlyAsPastesAndTheClipboardIsPutBack) {
  clipboard().SetText("earlier");
  for (const PastedCase& text : kTexts) {
    SCOPED_TRACE(text.name);
    Receiver receiver = StartQtField(text.name);
    ASSERT_NE(receiver.window, 0u);
    EXPECT_EQ(sender().SendKeys(receiver.window, text.description), SendResult::Delivered);
    EXPECT_TRUE(Receives(receiver.file, text.expected)) << ReadFile(receiver.file).size() << " bytes";
    EXPECT_TRUE(PastedEventually("earlier"));
  }
}

// The paste key alone, as a paste delivery sends it after offering the text itself.
TEST_F(KWinTest, ThePasteKeyPastesTheOfferedText) {
  Receiver receiver = StartQtField("paste key");
  ASSERT_NE(receiver.window, 0u);
  clipboard().OfferPasteText("offered");
  clipboard().BeforePasteKey();
  EXPECT_EQ(sender().SendKeys(receiver.window, "+{INSERT}"), SendResult::Delivered);
  EXPECT_EQ(clipboard().WaitForPasteFetch(windows().GetWindowTask(receiver.window)), SendResult::Delivered);
  EXPECT_TRUE(Receives(receiver.file, "offered"));
}

// Nothing goes into a window that is not the active one, nor anything of a description that cannot be typed;
// the clipboard keeps what it held.
TEST_F(KWinTest, NothingIsPastedIntoAnInactiveWindowNorOfKeysThatCannotBeTyped) {
  clipboard().SetText("earlier");
  Receiver behind = StartQtField("behind");
  Receiver front = StartQtField("front");
  ASSERT_NE(behind.window, 0u);
  ASSERT_NE(front.window, 0u);
  EXPECT_EQ(sender().SendKeys(behind.window, "lost"), SendResult::ReceiverLost);
  EXPECT_THROW(sender().SendKeys(front.window, "typed^a"), PlatformError);
  EXPECT_THROW(sender().SendKeys(front.window, "{"), PlatformError);
  // A last paste that does arrive shows that none before it was pending.
  EXPECT_EQ(sender().SendKeys(front.window, "last"), SendResult::Delivered);
  EXPECT_TRUE(Receives(front.file, "last"));
  EXPECT_EQ(ReadFile(behind.file), "");
  EXPECT_TRUE(PastedEventually("earlier"));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
