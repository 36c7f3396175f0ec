#include "platform/win32/Win32KeystrokeSender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "TestWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/IntegrityLevel.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32WindowSystem.h"

namespace relaypad::platform::win32 {
namespace {

class Win32KeystrokeSenderTest : public testing::Test {
 protected:
  Win32KeystrokeSenderTest() { receiver_.Activate(); }

  WindowHandle Receiver() const { return ToHandle(receiver_.Window()); }

  TestWindow receiver_{L"receiver"};
  Win32WindowSystem windows_;
  Win32KeystrokeSender keys_{windows_};
};

// Checked at once after the call: SendKeys returns only once the receiver has processed the keys.
TEST_F(Win32KeystrokeSenderTest, CharactersArriveWhateverTheLayout) {
  const struct {
    const char* description;
    const wchar_t* typed;
  } cases[] = {
      {"plain ASCII 123", L"plain ASCII 123"},
      {"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", L"+^%~(){}[]"},
      {"転送ｸﾘｯﾌﾟﾎﾞｰﾄﾞ、全角＜", L"転送ｸﾘｯﾌﾟﾎﾞｰﾄﾞ、全角＜"},
      {"one~two\rthree", L"one\r\ntwo\r\nthree"},
      {"𠀋 beyond the basic plane", L"𠀋 beyond the basic plane"},
  };
  for (const auto& test : cases) {
    SetWindowTextW(receiver_.Edit(), L"");
    ASSERT_EQ(keys_.SendKeys(Receiver(), test.description), SendResult::Delivered) << test.description;
    EXPECT_EQ(receiver_.Text(), test.typed) << test.description;
  }
}

TEST_F(Win32KeystrokeSenderTest, ManyKeysArriveWhole) {
  std::string description;
  std::wstring expected;
  for (int i = 0; i < 300; ++i) {
    description += i % 3 == 0 ? "字" : "k";
    expected += i % 3 == 0 ? L"字" : L"k";
  }
  ASSERT_EQ(keys_.SendKeys(Receiver(), description), SendResult::Delivered);
  EXPECT_EQ(receiver_.Text(), expected);
}

TEST_F(Win32KeystrokeSenderTest, ShiftInsertPastesTheClipboard) {
  Win32Clipboard clipboard;
  clipboard.SetText("貼り付け\r\npaste");
  ASSERT_EQ(keys_.SendKeys(Receiver(), "+{INSERT}"), SendResult::Delivered);
  EXPECT_EQ(receiver_.Text(), L"貼り付け\r\npaste");
}

TEST_F(Win32KeystrokeSenderTest, AReceiverThatIsNotActiveIsLost) {
  TestWindow other(L"other");
  other.Activate();
  EXPECT_EQ(keys_.SendKeys(Receiver(), "lost"), SendResult::ReceiverLost);
  EXPECT_EQ(keys_.SendKeys(0, "lost"), SendResult::ReceiverLost);
  EXPECT_EQ(receiver_.Text(), L"");
  EXPECT_EQ(other.Text(), L"") << "nothing goes to the window that is active instead";
}

TEST_F(Win32KeystrokeSenderTest, AReceiverThatClosesMidwayIsLostAndTheRestNotTyped) {
  TestWindow closing(L"closing", TestWindow::Closes::OnFirstChange);
  closing.Activate();
  const WindowHandle handle = ToHandle(closing.Window());
  EXPECT_EQ(keys_.SendKeys(handle, std::string(200, 'x')), SendResult::ReceiverLost);
  receiver_.Activate();
  EXPECT_EQ(receiver_.Text(), L"");
}

// A hang outlasts one wait for the receiver, not two.
TEST_F(Win32KeystrokeSenderTest, AReceiverThatStopsAnsweringIsWaitedForOnlyOnce) {
  receiver_.Hang();
  EXPECT_EQ(keys_.SendKeys(Receiver(), "first"), SendResult::Delivered);
  EXPECT_EQ(keys_.SendKeys(Receiver(), "second"), SendResult::Delivered);
  EXPECT_TRUE(receiver_.Hanging()) << "the second call waited for the hung receiver as well";
  receiver_.Release();
  EXPECT_TRUE(Eventually([&] { return receiver_.Text() == L"firstsecond"; })) << "typed once it answers again";
}

TEST_F(Win32KeystrokeSenderTest, AMalformedDescriptionIsRefused) {
  EXPECT_THROW(keys_.SendKeys(Receiver(), "[unbalanced"), PlatformError);
  EXPECT_THROW(keys_.SendKeys(Receiver(), "{UNKNOWN}"), PlatformError);
  EXPECT_EQ(receiver_.Text(), L"");
}

// The user's held modifier comes from another program's SendInput here: to RelayPad it is a key it did not
// send. It is the Windows key, which no test step holds through the X keyboard.
void SendWindowsKey(bool up) {
  INPUT key{};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = VK_LWIN;
  key.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (up ? KEYEVENTF_KEYUP : 0);
  SendInput(1, &key, sizeof key);
}

bool WindowsKeyDown() { return (GetAsyncKeyState(VK_LWIN) & 0x8000) != 0; }

// The Windows key held as a user holds it. Wine sets the modifiers to the X keyboard's state when one of its
// windows gets the X focus or the pointer, which may come late, in the middle of a test: with a release a hook
// sees, or by setting the key's state alone, too briefly for any sampling to catch. So a run is judged by the
// key events RelayPad sent, which a hook sees whatever Wine does to the state, and a run that starts with the
// key not held is made again.
class HeldWindowsKey {
 public:
  HeldWindowsKey() {
    std::promise<void> started;
    hookThread_ = std::thread([this, &started] {
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue that WM_QUIT is posted to
      watching = this;
      HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0);
      hookThreadId_ = GetCurrentThreadId();
      started.set_value();
      while (hook != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
      }
      if (hook != nullptr) UnhookWindowsHookEx(hook);
    });
    started.get_future().wait();
    SendWindowsKey(false);
    Eventually([] { return WindowsKeyDown(); });
  }
  HeldWindowsKey(const HeldWindowsKey&) = delete;
  HeldWindowsKey& operator=(const HeldWindowsKey&) = delete;
  ~HeldWindowsKey() {
    SendWindowsKey(true);
    PostThreadMessageW(hookThreadId_, WM_QUIT, 0, 0);
    hookThread_.join();
  }

  void LiftByHand() { SendWindowsKey(true); }
  bool SentAnything() const { return sentReleases_ > 0; }
  // Whether the events sent since the key was held let go of the key and then pressed it again, the press last.
  bool LetGoAndPressedAgain() const {
    return sentReleases_ > 0 && sentPressesAfterRelease_ == sentReleases_.load();
  }

 private:
  static LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM event) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
    if (code == HC_ACTION && watching != nullptr && key->vkCode == VK_LWIN && (key->flags & LLKHF_INJECTED) != 0) {
      if ((key->flags & LLKHF_UP) != 0) {
        ++watching->sentReleases_;
      } else if (watching->sentReleases_ > watching->sentPressesAfterRelease_) {
        ++watching->sentPressesAfterRelease_;
      }
    }
    return CallNextHookEx(nullptr, code, message, event);
  }

  static inline thread_local HeldWindowsKey* watching = nullptr;
  std::atomic<int> sentReleases_ = 0;
  std::atomic<int> sentPressesAfterRelease_ = 0;
  std::thread hookThread_;
  DWORD hookThreadId_ = 0;
};

// A run that Wine spoiled (see HeldWindowsKey) is made again, a few times.
constexpr int kRunsWineMaySpoil = 5;

TEST_F(Win32KeystrokeSenderTest, AHeldModifierDoesNotChangeWhatIsTypedAndIsPressedAgainWhileStillHeld) {
  for (int run = 1;; ++run) {
    SetWindowTextW(receiver_.Edit(), L"");
    HeldWindowsKey held;
    if (!WindowsKeyDown() && run < kRunsWineMaySpoil) continue;
    ASSERT_TRUE(WindowsKeyDown()) << "Wine let go of the key before each run";
    ASSERT_EQ(keys_.SendKeys(Receiver(), "abc~def"), SendResult::Delivered);
    // Found up with nothing sent: Wine let go of it before RelayPad looked.
    if (!held.SentAnything() && !WindowsKeyDown() && run < kRunsWineMaySpoil) continue;
    EXPECT_TRUE(Eventually([&] { return held.LetGoAndPressedAgain(); }))
        << "let go for the typing and pressed again by the time the delivery ends";
    EXPECT_EQ(receiver_.Text(), L"abc\r\ndef");
    return;
  }
}

TEST_F(Win32KeystrokeSenderTest, AModifierLetGoDuringTheTypingIsNotPressedAgain) {
  for (int run = 1;; ++run) {
    SetWindowTextW(receiver_.Edit(), L"");
    HeldWindowsKey held;
    if (!WindowsKeyDown() && run < kRunsWineMaySpoil) continue;
    ASSERT_TRUE(WindowsKeyDown()) << "Wine let go of the key before each run";
    receiver_.OnNextChange([&held] { held.LiftByHand(); });
    const std::string text(200, 'r');
    ASSERT_EQ(keys_.SendKeys(Receiver(), text), SendResult::Delivered);
    EXPECT_EQ(receiver_.Text(), std::wstring(200, L'r'));
    // Left down, it would turn what the user types next into shortcuts (with Shift: "1" into "!").
    EXPECT_FALSE(WindowsKeyDown()) << "pressed again although let go";
    return;
  }
}

// Input that does not reach the input stream (another program blocks it, or Windows drops it) fails the
// delivery instead of being reported as typed.
TEST_F(Win32KeystrokeSenderTest, KeysTheInputStreamDoesNotTakeFailTheDelivery) {
  const struct {
    const char* description;
    InputSink sink;
  } cases[] = {
      {"none taken", [](UINT, INPUT*) -> UINT { return 0; }},
      {"some taken", [](UINT count, INPUT* inputs) { return SendToInputStream(count / 2, inputs); }},
  };
  for (const auto& test : cases) {
    Win32KeystrokeSender keys(windows_, test.sink);
    EXPECT_THROW(keys.SendKeys(Receiver(), "dropped keys"), PlatformError) << test.description;
  }
}

TEST(IntegrityLevelTest, ThisProgramsLevelIsReadAndItsOwnWindowsDoNotOutrankIt) {
  const std::optional<DWORD> level = IntegrityLevel(GetCurrentProcess());
  ASSERT_TRUE(level.has_value());
  EXPECT_GE(*level, static_cast<DWORD>(SECURITY_MANDATORY_LOW_RID));
  TestWindow window(L"own");
  EXPECT_FALSE(OutranksThisProgram(window.Window()));
  EXPECT_FALSE(IntegrityLevel(nullptr).has_value());
}

}  // namespace
}  // namespace relaypad::platform::win32
