#include "platform/wayland/WaylandKeystrokeSender.h"

#include <signal.h>

#include <thread>

#include "SwayTest.h"
#include "platform/wayland/WaylandKeymap.h"

namespace relaypad::platform::wayland::test {
namespace {

using namespace std::chrono_literals;

class KeystrokesTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped()) return;
    sender_ = std::make_unique<WaylandKeystrokeSender>(connection(), windows());
  }
  void TearDown() override {
    sender_.reset();
    SwayTest::TearDown();
  }
  WaylandKeystrokeSender& sender() { return *sender_; }

 private:
  std::unique_ptr<WaylandKeystrokeSender> sender_;
};

struct TypedCase {
  const char* name;
  std::string description;
  std::string expected;  // as the receiver holds it: an Enter is a line feed
};

const TypedCase kTexts[] = {
    {"special characters", "a{+}b{^}{%}{~}{(}c{)}{{}{}}{[}{]}", "a+b^%~(c){}[]"},
    {"line breaks", "one\rtwo~three\rfour", "one\ntwo\nthree\nfour"},
    {"Japanese, half-width kana and an emoji", "日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end",
     "日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end"},
};

// The same texts into each receiver, which stays connected.
TEST_F(KeystrokesTest, TypesEveryCharacterExactlyIntoEachReceiver) {
  for (const ReceiverKind kind : kReceivers) {
    for (const TypedCase& text : kTexts) {
      const std::string title = std::string(NameOf(kind)) + " " + text.name;
      SCOPED_TRACE(title);
      Receiver receiver = StartReceiver(kind, title);
      ASSERT_NE(receiver.window, 0u);
      EXPECT_EQ(sender().SendKeys(receiver.window, text.description), SendResult::Delivered);
      EXPECT_TRUE(Receives(receiver.file, text.expected)) << ReadFile(receiver.file).size() << " bytes";
      EXPECT_TRUE(StillConnected(receiver));
    }
  }
}

// A text of many distinct characters in many bursts, typed as RelayPad sends it (pieces of about 256), then
// another text with another keymap: nothing is lost or taken with the wrong map, and the receiver stays.
TEST_F(KeystrokesTest, ALongTextInPiecesArrivesExactlyAndTheReceiverStays) {
  // 600 distinct characters, kana then kanji, a line break after every 50, in pieces of 256 characters.
  std::vector<std::string> pieces(1);
  std::string expected;
  for (char32_t c = 0; c < 600; ++c) {
    const char32_t code = c < 86 ? 0x3041 + c : 0x4e00 + c;
    const char utf8[] = {static_cast<char>(0xe0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3f)),
                         static_cast<char>(0x80 | (code & 0x3f)), 0};
    if (c % 256 == 255) pieces.emplace_back();
    pieces.back() += utf8;
    expected += utf8;
    if (c % 50 == 49) {
      pieces.back() += "\r";
      expected += "\n";
    }
  }
  Receiver receiver = StartQtField("long text");
  ASSERT_NE(receiver.window, 0u);
  for (const std::string& piece : pieces)
    EXPECT_EQ(sender().SendKeys(receiver.window, piece), SendResult::Delivered);
  ASSERT_EQ(sender().SendKeys(receiver.window, "ABC xyz 123"), SendResult::Delivered);
  expected += "ABC xyz 123";
  EXPECT_TRUE(Receives(receiver.file, expected));
  EXPECT_TRUE(StillConnected(receiver));
}

// A receiver that stops reading for a second while keys keep coming (the case that gets a client disconnected
// when keys are not paced) takes the whole text once it goes on.
TEST_F(KeystrokesTest, AReceiverThatPausesIsNotDisconnected) {
  Receiver receiver = StartFoot("pausing receiver");
  ASSERT_NE(receiver.window, 0u);
  const std::string text(4000, 'x');
  std::thread pauser([&] {
    Eventually([&] { return ReadFile(receiver.file).size() >= 200; });
    kill(receiver.process->pid(), SIGSTOP);
    std::this_thread::sleep_for(1s);  // the pause the receiver makes, not a wait for a result
    kill(receiver.process->pid(), SIGCONT);
  });
  const SendResult result = sender().SendKeys(receiver.window, text);
  pauser.join();
  EXPECT_EQ(result, SendResult::Delivered);
  EXPECT_TRUE(Receives(receiver.file, text));
  EXPECT_TRUE(windows().IsWindow(receiver.window));
}

// A receiver that closes while a long text is typed into it: the delivery ends as a lost receiver, and the
// window the focus falls to gets at most the one burst of keys on its way. The next text into it is exact.
TEST_F(KeystrokesTest, AReceiverClosingMidDeliveryEndsItAsLost) {
  for (const ReceiverKind kind : kReceivers) {
    SCOPED_TRACE(NameOf(kind));
    const Receiver witness = StartFoot(std::string("behind ") + NameOf(kind));
    Receiver receiver = StartReceiver(kind, std::string("closing ") + NameOf(kind));
    ASSERT_NE(witness.window, 0u);
    ASSERT_NE(receiver.window, 0u);
    const std::string text(16000, 'x');
    std::thread closer([&] {
      Eventually([&] { return ReadFile(receiver.file).size() >= 200; });
      receiver.process->Stop();
    });
    const SendResult result = sender().SendKeys(receiver.window, text);
    closer.join();
    EXPECT_EQ(result, SendResult::ReceiverLost);
    EXPECT_TRUE(text.starts_with(ReadFile(receiver.file)));

    ASSERT_TRUE(windows().RaiseAndActivate(witness.window));
    EXPECT_EQ(sender().SendKeys(witness.window, "kept"), SendResult::Delivered);
    Eventually([&] { return ReadFile(witness.file).ends_with("kept"); });
    const std::string got = ReadFile(witness.file);
    ASSERT_TRUE(got.ends_with("kept")) << got.size() << " bytes";
    const std::string leaked = got.substr(0, got.size() - 4);
    EXPECT_LE(leaked.size(), 64u);
    EXPECT_TRUE(text.starts_with(leaked));
  }
}

TEST_F(KeystrokesTest, AReceiverThatIsNotActiveOrGoneGetsNothing) {
  Receiver behind = StartFoot("behind");
  Receiver front = StartFoot("in front");
  ASSERT_NE(behind.window, 0u);
  ASSERT_NE(front.window, 0u);
  EXPECT_EQ(sender().SendKeys(behind.window, "lost"), SendResult::ReceiverLost);
  EXPECT_EQ(sender().SendKeys(0, "lost"), SendResult::ReceiverLost);
  front.process->Stop();
  ASSERT_TRUE(Eventually([&] { return !windows().IsWindow(front.window); }));
  EXPECT_EQ(sender().SendKeys(front.window, "lost"), SendResult::ReceiverLost);
  // What the other window got is only what was typed into it now.
  ASSERT_TRUE(windows().RaiseAndActivate(behind.window));
  EXPECT_EQ(sender().SendKeys(behind.window, "kept"), SendResult::Delivered);
  EXPECT_TRUE(Receives(behind.file, "kept"));
}

TEST_F(KeystrokesTest, AMalformedDescriptionThrows) {
  Receiver receiver = StartFoot("malformed");
  ASSERT_NE(receiver.window, 0u);
  EXPECT_THROW(sender().SendKeys(receiver.window, "a[b"), PlatformError);
  EXPECT_TRUE(windows().IsWindow(receiver.window));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
