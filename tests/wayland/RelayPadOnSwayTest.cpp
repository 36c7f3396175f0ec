// The real program on the headless sway (RELAYPAD_BACKEND=wayland), driven from outside as a user would: keys
// from virtual keyboards, other programs' copies through wl-copy, what arrives read from a foot terminal's file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "SwayTest.h"
#include "TestKeyboard.h"
#include "platform/wayland/WaylandKeymap.h"
#include "platform/wayland/WaylandKeystrokeSender.h"

namespace relaypad::platform::wayland::test {
namespace {

constexpr std::uint32_t kAlt = WaylandKeymap::kAlt;
constexpr std::uint32_t kShift = WaylandKeymap::kShift;
const std::string kStopped = "RelayPad - [停止中]";
const std::string kRunning = "RelayPad - [動作中]";
// First in the sorted target list, before RelayPad's own title.
const std::string kTargetTitle = "Aim 受信";
// Typed into the edit box, the special characters each in braces and a line break as Enter; as it arrives.
const std::string kTyped = "Hello{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}, 世界\rｶﾀｶﾅ かな漢字😀 end";
const std::string kText = "Hello+^%~(){}[], 世界\nｶﾀｶﾅ かな漢字😀 end";
constexpr std::chrono::seconds kDroppedAfter{3};

class RelayPadOnSwayTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped()) return;
    sender_ = std::make_unique<WaylandKeystrokeSender>(connection(), windows());
    keyboard_ = std::make_unique<TestKeyboard>(connection());
  }
  void TearDown() override {
    copies_.clear();
    relayPad_.reset();
    keyboard_.reset();
    sender_.reset();
    SwayTest::TearDown();
  }

  // RelayPad with these options, its frame up, active and acting on keys.
  void StartRelayPad(const std::string& options) {
    relayPad_ = StartProgram(options);
    frame_ = ActiveWindowTitled(kStopped, *relayPad_);
    ASSERT_NE(frame_, 0u);
    ASSERT_TRUE(ActsOnKeys());
  }

  // Whether the frame, just made active, has come to act on the keys it gets. Qt takes in the activation sway
  // gives a round trip after sway shows it (window state, keyboard focus), and keys that come in between can be
  // lost, access keys always. Nothing outside tells that moment, but the start command's access key shows in the
  // title once Qt has it; a press not shown long after (Qt acts on a key in milliseconds) was dropped. Started
  // that way and stopped again.
  bool ActsOnKeys() {
    for (int press = 0; press < 4; ++press) {
      keyboard().Press("s", kAlt);
      if (!TitleBecomes(kRunning, kDroppedAfter)) continue;
      // A press taken for dropped may still come, late: the title is trusted once it has rested. A late press
      // that stopped the run again leaves the state wanted.
      if (RestedTitle() == kStopped) return true;
      keyboard().Press("s", kAlt);
      return TitleBecomes(kStopped) && RestedTitle() == kStopped;
    }
    return false;
  }

  // The frame's title once it has not changed for a second.
  std::string RestedTitle() {
    using Clock = std::chrono::steady_clock;
    std::string title = windows().GetWindowText(frame_);
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    for (auto since = Clock::now(); Clock::now() - since < std::chrono::seconds(1) && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::string now = windows().GetWindowText(frame_); now != title) {
        title = std::move(now);
        since = Clock::now();
      }
    }
    return title;
  }

  // Text into RelayPad's frame, which must be active.
  void Type(const std::string& description) {
    ASSERT_EQ(sender_->SendKeys(frame_, description), SendResult::Delivered) << description;
  }
  TestKeyboard& keyboard() { return *keyboard_; }

  // Another program copies the text, as a user's copy there does.
  void CopyElsewhere(const std::string& text) {
    copies_.push_back(sway().StartClient({"wl-copy", "--foreground", text}));
  }

  bool TitleBecomes(const std::string& title, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    return Eventually([&] { return windows().GetWindowText(frame_) == title; }, within);
  }

  std::unique_ptr<DesktopProcess> relayPad_;
  WindowHandle frame_ = 0;

 private:
  std::unique_ptr<WaylandKeystrokeSender> sender_;
  std::unique_ptr<TestKeyboard> keyboard_;
  std::vector<std::unique_ptr<DesktopProcess>> copies_;
};

// The target chosen from the target list, the text typed into the edit box and delivered with Shift+Enter into
// each receiver: by keystrokes and by a paste through the clipboard. The receiver stays connected.
TEST_F(RelayPadOnSwayTest, DeliversTheEditTextIntoTheWindowChosenFromTheList) {
  for (const ReceiverKind kind : kReceivers) {
    for (const bool paste : {false, true}) {
      SCOPED_TRACE(std::string(NameOf(kind)) + (paste ? " by paste" : " by keystrokes"));
      Receiver target = StartReceiver(kind, kTargetTitle);
      ASSERT_NO_FATAL_FAILURE(StartRelayPad(std::string("SendByClip=") + (paste ? "Yes" : "No") +
                                            "\nTransWnd=No\nViewHistory=No\nViewClip=No\n"));
      // The frame is the program's own window, told apart from the other programs'.
      EXPECT_EQ(windows().GetWindowTask(frame_), static_cast<TaskHandle>(relayPad_->pid()));

      keyboard().Press("w", kAlt);     // the target list's field
      keyboard().Press("Down", kAlt);  // its list, refilled with the windows' titles
      keyboard().Press("Home");
      keyboard().Press("Return");
      // The list gives the keyboard back, and Qt takes the activation in again as at the start.
      ASSERT_TRUE(ActsOnKeys());
      keyboard().Press("x", kAlt);  // the edit box
      Type(kTyped);
      keyboard().Press("Return", kShift);
      EXPECT_TRUE(Receives(target.file, kText)) << ReadFile(target.file).size() << " bytes";
      EXPECT_EQ(windows().GetWindowText(frame_), kStopped);
      EXPECT_TRUE(StillConnected(target));
      relayPad_.reset();
      std::filesystem::remove(target.file);  // the next receiver's file, of the same title, tells it is up
    }
  }
}

// Running, a copy in another program makes RelayPad active with the text in its edit box and that program as
// the target; the request character copied there delivers the collected text into it and stops the run.
TEST_F(RelayPadOnSwayTest, CollectsCopiesWhileRunningAndDeliversThemOnRequest) {
  Receiver target = StartFoot(kTargetTitle);
  ASSERT_NO_FATAL_FAILURE(StartRelayPad("TransWnd=Yes\nSendByClip=No\nAutoActive=No\nAutoDeactive=No\n"));
  Type("前 ");                  // cleared by the start
  keyboard().Press("s", kAlt);  // 開始!
  ASSERT_TRUE(TitleBecomes(kRunning));

  ASSERT_TRUE(windows().RaiseAndActivate(target.window));
  CopyElsewhere("集めた テキスト");
  EXPECT_TRUE(Eventually([&] { return windows().GetActiveWindow() == frame_; }));

  ASSERT_TRUE(windows().RaiseAndActivate(target.window));
  CopyElsewhere("<");
  EXPECT_TRUE(Receives(target.file, "集めた テキスト")) << ReadFile(target.file);
  EXPECT_TRUE(TitleBecomes(kStopped));

  // The target was taken from the window the copy came from: nobody chose it in the list.
  ASSERT_TRUE(windows().RaiseAndActivate(frame_));
  ASSERT_TRUE(ActsOnKeys());
  Type("後");
  keyboard().Press("Return", kShift);
  EXPECT_TRUE(Receives(target.file, "集めた テキスト後"));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
