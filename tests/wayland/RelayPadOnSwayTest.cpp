// The real program on the headless sway (RELAYPAD_BACKEND=wayland), driven from outside as a user would: keys
// from virtual keyboards, other programs' copies through wl-copy, what arrives read from a foot terminal's file.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
    ASSERT_TRUE(StartsAndStops());
  }

  // The start command's access key, pressed the moment the frame has become active, starts the run; pressed
  // again it stops it.
  bool StartsAndStops() {
    keyboard().Press("s", kAlt);
    if (!TitleBecomes(kRunning)) return false;
    keyboard().Press("s", kAlt);
    return TitleBecomes(kStopped);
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

  std::size_t WindowsTitled(const std::string& title) {
    const std::vector<WindowHandle> listed = windows().TopLevelWindows();
    return std::count_if(listed.begin(), listed.end(),
                         [&](WindowHandle window) { return windows().GetWindowText(window) == title; });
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
      const std::size_t listedWithItsTitle = WindowsTitled(kTargetTitle);  // told if the delivery misses it
      // The frame is the program's own window, told apart from the other programs'.
      EXPECT_EQ(windows().GetWindowTask(frame_), static_cast<TaskHandle>(relayPad_->pid()));

      keyboard().Press("w", kAlt);     // the target list's field
      keyboard().Press("Down", kAlt);  // its list, refilled with the windows' titles
      keyboard().Press("Home");
      keyboard().Press("Return");
      // The list gives the keyboard back, and Qt takes the activation in again as at the start.
      ASSERT_TRUE(StartsAndStops());
      keyboard().Press("x", kAlt);  // the edit box
      Type(kTyped);
      keyboard().Press("Return", kShift);
      EXPECT_TRUE(Receives(target.file, kText))
          << ReadFile(target.file).size()
          << " bytes; windows of its title listed at the start: " << listedWithItsTitle;
      EXPECT_EQ(windows().GetWindowText(frame_), kStopped);
      EXPECT_TRUE(StillConnected(target));
      relayPad_.reset();
      std::filesystem::remove(target.file);  // the next receiver's file, of the same title, tells it is up
      // The compositor lists a closed window a moment longer: the next target list must not offer it beside
      // the next receiver of the same title.
      target.process.reset();
      EXPECT_TRUE(Eventually([&] { return !windows().IsWindow(target.window); }));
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
  ASSERT_TRUE(StartsAndStops());
  Type("後");
  keyboard().Press("Return", kShift);
  EXPECT_TRUE(Receives(target.file, "集めた テキスト後"));
}

// The moment the frame becomes active, sway has given it the keyboard a round trip before Qt takes it for active:
// an access key pressed then is acted on all the same, each time, on a machine kept busy. Run alone, as the load
// would slow every test beside it.
TEST_F(RelayPadOnSwayTest, ActsOnAnAccessKeyPressedTheMomentTheFrameBecomesActiveUnderLoad) {
  if (system("command -v stress-ng >/dev/null") != 0) GTEST_SKIP() << "stress-ng is not installed";
  Receiver other = StartFoot(kTargetTitle);
  ASSERT_NO_FATAL_FAILURE(StartRelayPad("AutoActive=No\nAutoDeactive=No\nViewHistory=No\nViewClip=No\n"));
  DesktopProcess busy({"stress-ng", "--quiet", "--cpu", "6", "--timeout", "600"}, {});
  const struct {
    const char* how;
    std::function<void()> activate;
  } activations[] = {
      {"made active again",
       [&] {
         ASSERT_TRUE(windows().RaiseAndActivate(other.window));
         ASSERT_TRUE(windows().RaiseAndActivate(frame_));
       }},
      {"its target list closed",
       [&] {
         keyboard().Press("w", kAlt);
         keyboard().Press("Down", kAlt);
         keyboard().Press("Escape");
       }},
  };
  bool running = false;
  for (const auto& activation : activations) {
    SCOPED_TRACE(activation.how);
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(round);
      ASSERT_NO_FATAL_FAILURE(activation.activate());
      keyboard().Press("s", kAlt);
      running = !running;
      ASSERT_TRUE(TitleBecomes(running ? kRunning : kStopped));
    }
  }
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
