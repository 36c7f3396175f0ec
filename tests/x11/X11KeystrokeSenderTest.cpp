// The fixture brings GoogleTest before Xlib, whose None and Bool macros break it.
#include "KeystrokeSenderFixture.h"

#include "platform/x11/X11KeystrokeSender.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/QuitRequest.h"
#include "platform/Utf8.h"
#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11::test {
namespace {

// The idle loop's pass after the command, then synced: a key it pressed again is only flushed, and the server
// may answer another connection's look at the keyboard before it reads that press.
void PassAfterTheCommand(X11Connection& connection) {
  connection.ProcessPendingEvents();
  XSync(connection.display(), False);
}

bool IsKeyDown(Display* display, KeyCode code) {
  std::array<char, 32> keys{};
  XQueryKeymap(display, keys.data());
  return (keys[code / 8] >> (code % 8)) & 1;
}

// A user's finger on a key, on a connection of its own: through XTest as xdotool does, or on the server's own
// keyboard (Xvfb's), whose events XTest's device requests send as its driver would.
class Finger {
 public:
  Finger(const std::string& displayName, KeySym keysym, bool physical)
      : display_(XOpenDisplay(displayName.c_str())), code_(XKeysymToKeycode(display_, keysym)) {
    if (physical) keyboard_ = XOpenDevice(display_, PhysicalKeyboard(display_));
    ready_ = code_ != 0 && (!physical || keyboard_ != nullptr);
  }
  Finger(const Finger&) = delete;
  Finger& operator=(const Finger&) = delete;
  ~Finger() {
    if (down_) Lift();
    if (keyboard_ != nullptr) XCloseDevice(display_, keyboard_);
    XCloseDisplay(display_);
  }

  // Whether it can press the key on the keyboard it was asked for.
  bool Ready() const { return ready_; }
  void Press() { Send(true); }
  void Lift() { Send(false); }

 private:
  static XID PhysicalKeyboard(Display* display) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    XID found = None;
    for (int i = 0; i < count; ++i) {
      if (devices[i].use == XISlaveKeyboard && std::string(devices[i].name).find("XTEST") == std::string::npos) {
        found = static_cast<XID>(devices[i].deviceid);
      }
    }
    XIFreeDeviceInfo(devices);
    return found;
  }

  void Send(bool press) {
    if (keyboard_ != nullptr) {
      XTestFakeDeviceKeyEvent(display_, keyboard_, code_, press, nullptr, 0, CurrentTime);
    } else {
      XTestFakeKeyEvent(display_, code_, press, CurrentTime);
    }
    XSync(display_, False);
    down_ = press;
  }

  Display* display_;
  KeyCode code_;
  XDevice* keyboard_ = nullptr;
  bool ready_ = false;
  bool down_ = false;
};

TEST_F(KeystrokeSenderTest, TypesTextIntoTerminalByteForByte) {
  struct Case {
    const char* name;
    std::string description;
    std::string typed;
  };
  const std::vector<Case> cases{
      {"ascii with the special characters escaped",
       "a{+}b{^}c{%}d{~}e{(}f{)}g{{}h{}}i{[}j{]}k !\"#$&'*,-./:;<=>?@\\_`|",
       "a+b^c%d~e(f)g{h}i[j]k !\"#$&'*,-./:;<=>?@\\_`|"},
      {"carriage return as Enter", "first\rsecond~third{ENTER}", "first\nsecond\nthird\n"},
      {"japanese", "あいう漢字", "あいう漢字"},
      {"half-width katakana", "ｶﾀｶﾅ", "ｶﾀｶﾅ"},
      {"shift on letters and digits", "+a+1b", "A!b"},
      {"a run of capitals, then small letters", "ABC\"D!efGHi", "ABC\"D!efGHi"},
      {"capitals between characters off the keyboard", "AあBBいcÄ", "AあBBいcÄ"},
      {"shift on a character off the keyboard", "+あい+う", "あいう"},
      {"latin-1 and symbols", "äöü€→", "äöü€→"},
      {"more distinct characters than spare keys", ManyKanji(100), ManyKanji(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("typed");
    DesktopClient receiver = desktop().StartReceiver("receiver", file);
    EXPECT_EQ(sender().SendKeys(receiver.window, c.description), SendResult::Delivered);
    EXPECT_TRUE(Receives(file, c.typed));
  }
}

// A character typed with Shift on top needs a spare key of its own: with only parts of keys free (301 of the
// 304 places on Xvfb taken), a group is freed for it.
TEST_F(KeystrokeSenderTest, TypesAShiftedCharacterWhenOnlyPartsOfKeysAreFree) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  EXPECT_EQ(sender().SendKeys(receiver.window, ManyKanji(301) + "+龍"), SendResult::Delivered);
  EXPECT_TRUE(Receives(file, ManyKanji(301) + "龍"));
}

// Qt answers _NET_WM_PING: the barrier between batches is a round trip instead of a settle time.
TEST_F(KeystrokeSenderTest, TypesIntoAQtFieldThatAnswersPings) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartClient({RELAYPAD_QT_RECEIVER, file, "qt receiver"});
  Display* display = desktop().display();
  auto protocols = ReadLongs(display, receiver.window, XInternAtom(display, "WM_PROTOCOLS", False), XA_ATOM)
                       .value_or(std::vector<unsigned long>{});
  ASSERT_NE(std::find(protocols.begin(), protocols.end(), XInternAtom(display, "_NET_WM_PING", False)),
            protocols.end());
  const std::string text = "Qt: " + ManyKanji(100) + "ｶﾀｶﾅ";
  EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::Delivered);
  EXPECT_TRUE(Receives(file, text));
}

// Spare keys stay bound from text to text, and come back exactly once RelayPad ends; more distinct characters
// than they hold at once are typed too.
TEST_F(KeystrokeSenderTest, PutsTheKeyboardBackExactlyWhenItEnds) {
  const std::string before = XkbKeymap();
  const std::vector<KeySym> core = CoreKeymap();
  ASSERT_FALSE(before.empty());
  for (int distinct : {60, 400}) {
    SCOPED_TRACE(distinct);
    const std::string file = File("typed");
    DesktopClient receiver = desktop().StartReceiver("receiver", file);
    ASSERT_EQ(sender().SendKeys(receiver.window, ManyKanji(distinct)), SendResult::Delivered);
    EXPECT_TRUE(Receives(file, ManyKanji(distinct)));
  }
  RestartSender();
  EXPECT_EQ(XkbKeymap(), before);
  EXPECT_EQ(CoreKeymap(), core);
}

// A run killed while its spare keys are bound leaves them so; the next run tells them from the user's keys by
// what the killed run recorded, and puts them back.
TEST_F(KeystrokeSenderTest, PutsBackWhatAKilledRunLeftBound) {
  const std::string before = XkbKeymap();
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  const pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    X11Connection connection(desktop().DisplayName());
    X11WindowSystem windows(connection);
    X11KeystrokeSender sender(connection, windows);
    const bool typed = sender.SendKeys(receiver.window, ManyKanji(60)) == SendResult::Delivered;
    XSync(connection.display(), False);
    _exit(typed ? 0 : 1);  // as a SIGKILL would end it: nothing put back
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Receives(file, ManyKanji(60)));
  ASSERT_NE(XkbKeymap(), before);
  RestartSender();
  EXPECT_EQ(XkbKeymap(), before);
}

TEST_F(KeystrokeSenderTest, ReleasesHeldModifiersAndPressesThemAgain) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  Display* user = desktop().display();
  const KeyCode control = XKeysymToKeycode(user, XK_Control_L);
  XTestFakeKeyEvent(user, control, True, CurrentTime);
  XSync(user, False);

  EXPECT_EQ(sender().SendKeys(receiver.window, "abc"), SendResult::Delivered);
  EXPECT_TRUE(Receives(file, "abc"));      // with Ctrl held, cat would have been killed
  EXPECT_FALSE(IsKeyDown(user, control));  // until the command that typed has ended
  PassAfterTheCommand(connection());
  std::array<char, 32> keys{};
  XQueryKeymap(user, keys.data());
  EXPECT_TRUE((keys[control / 8] >> (control % 8)) & 1);
  XTestFakeKeyEvent(user, control, False, CurrentTime);
  XSync(user, False);
}

// Shift+Enter starts a delivery, and the hand (or xdotool) lets go of Shift while it runs: pressed again then,
// Shift would stay down for good.
TEST_F(KeystrokeSenderTest, PressesAgainOnlyTheModifiersStillHeld) {
  struct Case {
    const char* name;
    bool physical;
    bool letsGo;
  };
  const std::vector<Case> cases{
      {"an XTest client holds on", false, false},
      {"an XTest client lets go meanwhile", false, true},
      {"the keyboard holds on", true, false},
      {"the keyboard lets go meanwhile", true, true},
  };
  Display* display = desktop().display();
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  // Long enough for the finger to come off in the middle: more distinct characters than the spare keys hold,
  // so that they are bound again, after their settle time, while it types.
  const std::string text = "abc " + ManyKanji(700) + " xyz";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("typed");
    DesktopClient receiver = desktop().StartReceiver("receiver", file);
    Finger finger(desktop().DisplayName(), XK_Shift_L, c.physical);
    ASSERT_TRUE(finger.Ready());
    finger.Press();
    ASSERT_TRUE(IsKeyDown(display, shift));

    std::atomic<bool> liftedMeanwhile = false;
    std::jthread lifting;  // joined however the test ends
    if (c.letsGo) {
      lifting = std::jthread([&] {
        if (!Eventually([&] { return !ReadFile(file).empty(); })) return;
        finger.Lift();
        liftedMeanwhile = true;
      });
    }
    EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::Delivered);
    PassAfterTheCommand(connection());
    const bool lifted = liftedMeanwhile;
    if (lifting.joinable()) lifting.join();
    ASSERT_EQ(lifted, c.letsGo) << "the finger did not come off during the delivery";
    EXPECT_TRUE(Receives(file, text));  // with Shift held, "ABC"
    EXPECT_EQ(IsKeyDown(display, shift), !c.letsGo);

    finger.Lift();
    EXPECT_FALSE(IsKeyDown(display, shift));
    // A key pressed again through a keyboard that did not hold it would stay held there, and that keyboard
    // would drop the typing's next press of it.
    EXPECT_EQ(sender().SendKeys(receiver.window, "+a"), SendResult::Delivered);
    PassAfterTheCommand(connection());
    EXPECT_TRUE(Receives(file, text + "A"));
  }
}

// A program that holds Shift through XTest, as the typing does, and lets go of it while the typing runs (again and
// again, to meet the moment): its releases go to the same keyboard, and would let go of the typing's own Shift in
// the middle of a capital.
TEST_F(KeystrokeSenderTest, AHolderLettingGoMeanwhileLeavesTheTypingsShiftAlone) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  Finger finger(desktop().DisplayName(), XK_Shift_L, false);
  ASSERT_TRUE(finger.Ready());
  finger.Press();
  std::string text;
  for (int i = 0; i < 20; ++i) text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  std::atomic<bool> typed = false;
  std::jthread lifting([&] {
    // Once the typing has taken Shift as held: letting go before would leave nothing held to tell apart.
    if (!Eventually([&] { return !ReadFile(file).empty(); })) return;
    while (!typed) finger.Lift();
  });
  EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::Delivered);
  typed = true;
  lifting.join();
  connection().ProcessPendingEvents();
  EXPECT_TRUE(Receives(file, text));
}

// Shift+Enter starts a delivery of several pieces and the hand lets go of Shift just after: pressed again
// between the pieces, or just before the hand lets go, Shift would reach the receiver as a tap of its own,
// which an input method takes for its switch.
TEST_F(KeystrokeSenderTest, SendsNoTapOfAModifierLetGoRightAfterTheDelivery) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  Display* display = desktop().display();
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  Finger finger(desktop().DisplayName(), XK_Shift_L, false);
  ASSERT_TRUE(finger.Ready());
  finger.Press();
  // Every press of a key, whoever sends it, as the receiver's input method would see them.
  Display* watch = XOpenDisplay(desktop().DisplayName().c_str());
  int opcode = 0;
  int event = 0;
  int error = 0;
  ASSERT_TRUE(XQueryExtension(watch, "XInputExtension", &opcode, &event, &error));
  std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
  XISetMask(bits.data(), XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
  XISelectEvents(watch, DefaultRootWindow(watch), &mask, 1);
  XSync(watch, False);

  EXPECT_EQ(sender().SendKeys(receiver.window, "abc"), SendResult::Delivered);
  EXPECT_EQ(sender().SendKeys(receiver.window, "def"), SendResult::Delivered);
  std::thread hand([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    finger.Lift();
  });
  PassAfterTheCommand(connection());
  hand.join();
  EXPECT_TRUE(Receives(file, "abcdef"));
  XSync(watch, False);
  int shiftPresses = 0;
  while (XPending(watch) > 0) {
    XEvent raw;
    XNextEvent(watch, &raw);
    if (raw.type == GenericEvent && raw.xcookie.extension == opcode && XGetEventData(watch, &raw.xcookie)) {
      if (static_cast<const XIRawEvent*>(raw.xcookie.data)->detail == shift) ++shiftPresses;
      XFreeEventData(watch, &raw.xcookie);
    }
  }
  XCloseDisplay(watch);
  EXPECT_EQ(shiftPresses, 0);
  EXPECT_FALSE(IsKeyDown(display, shift));
}

TEST_F(KeystrokeSenderTest, TypesLettersAsWrittenUnderCapsLock) {
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  Display* user = desktop().display();
  XkbLockModifiers(user, XkbUseCoreKbd, LockMask, LockMask);
  XSync(user, False);

  EXPECT_EQ(sender().SendKeys(receiver.window, "aB1!"), SendResult::Delivered);
  EXPECT_TRUE(Receives(file, "aB1!"));
  XkbLockModifiers(user, XkbUseCoreKbd, LockMask, 0);
  XSync(user, False);
}

TEST_F(KeystrokeSenderTest, TypesNothingIntoAnotherWindowWhenTheReceiverIsNotActive) {
  const std::string inactiveFile = File("inactive");
  const std::string activeFile = File("active");
  DesktopClient inactive = desktop().StartReceiver("inactive", inactiveFile);
  DesktopClient active = desktop().StartReceiver("active", activeFile);

  EXPECT_EQ(sender().SendKeys(inactive.window, "rm -rf ~"), SendResult::ReceiverLost);
  // What the active window got first shows that nothing came before it.
  ASSERT_EQ(sender().SendKeys(active.window, "x"), SendResult::Delivered);
  EXPECT_TRUE(Receives(activeFile, "x"));
  EXPECT_EQ(ReadFile(inactiveFile), "");
}

// A receiver that stops for seconds (SIGSTOP, a busy or swapping program) reads its keys only when it runs
// again: the spare keys it typed with are not bound again meanwhile, whether it answers pings (Qt) or not.
TEST_F(KeystrokeSenderTest, TypesExactlyIntoAReceiverThatStopsForSeconds) {
  for (bool qt : {false, true}) {
    SCOPED_TRACE(qt ? "qt receiver" : "xterm");
    const std::string file = File("typed");
    DesktopClient receiver = qt ? desktop().StartClient({RELAYPAD_QT_RECEIVER, file, "qt receiver"})
                                : desktop().StartReceiver("receiver", file);
    const std::string text = ManyKanji(400);
    kill(receiver.process->pid(), SIGSTOP);
    std::thread wakes([&] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      kill(receiver.process->pid(), SIGCONT);
    });
    EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::Delivered);
    wakes.join();
    EXPECT_TRUE(Receives(file, text));
  }
}

// The user (or a layout switcher) changes the keyboard layout while a text is typed. Keys on their way then may
// be read with either layout, so that delivery fails rather than pass for exact; the next one types exactly
// with the new layout, RelayPad's bindings made again on it.
TEST_F(KeystrokeSenderTest, FollowsALayoutChangeMadeWhileTyping) {
  const std::string layout = "setxkbmap -display " + desktop().DisplayName() + " ";
  // a, q, z, w and m sit elsewhere in the French layout; the kanji need spare keys.
  std::string text;
  for (int i = 0; i < 400; ++i) text += "aqzwm " + ManyKanji(5) + " ";
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  std::thread switcher([&] {
    Eventually([&] { return ReadFile(file).size() > 200; });
    EXPECT_EQ(system((layout + "fr").c_str()), 0);
  });
  EXPECT_THROW(sender().SendKeys(receiver.window, text), PlatformError);
  switcher.join();

  const std::string afterFile = File("after");
  DesktopClient after = desktop().StartReceiver("after", afterFile);
  EXPECT_EQ(sender().SendKeys(after.window, text), SendResult::Delivered);
  EXPECT_TRUE(Receives(afterFile, text));
  EXPECT_EQ(system((layout + "us").c_str()), 0);
}

// A program that takes the keyboard while RelayPad types: by a grab, or by giving the input focus to a window
// of its own that no window manager sees (override-redirect). The typing stops; what the intruder gets is at
// most the keys on their way when it came.
TEST_F(KeystrokeSenderTest, StopsWhenAnotherProgramTakesTheKeyboard) {
  enum class Intrusion { Grab, OverrideRedirectFocus };
  constexpr int kKeysInFlight = 32;
  for (Intrusion intrusion : {Intrusion::Grab, Intrusion::OverrideRedirectFocus}) {
    SCOPED_TRACE(intrusion == Intrusion::Grab ? "grab" : "override-redirect focus");
    const std::string file = File("typed");
    DesktopClient receiver = desktop().StartReceiver("receiver", file);
    std::atomic<int> intruderKeys{0};
    std::atomic<bool> done{false};
    std::thread intruder([&] {
      Display* display = XOpenDisplay(desktop().DisplayName().c_str());
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      attributes.event_mask = KeyPressMask;
      const Window window =
          XCreateWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
      XMapRaised(display, window);
      XSync(display, False);
      Eventually([&] { return !ReadFile(file).empty(); });
      if (intrusion == Intrusion::Grab) {
        // RelayPad's own look at the grab holds it for a moment.
        Eventually([&] {
          return XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        });
      } else {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
      }
      XSync(display, False);
      while (!done) {
        while (XPending(display) > 0) {
          XEvent event;
          XNextEvent(display, &event);
          if (event.type == KeyPress) ++intruderKeys;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      XCloseDisplay(display);
    });
    const std::string text(20000, 'x');
    EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::ReceiverLost);
    // Keys sent before the intrusion have arrived by the time this one does.
    Display* display = desktop().display();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_y), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_y), False, CurrentTime);
    XSync(display, False);
    Eventually([&] { return intruderKeys > 0; });
    done = true;
    intruder.join();
    EXPECT_LT(ReadFile(file).size(), text.size());
    EXPECT_LE(intruderKeys.load(), kKeysInFlight + 1);
  }
}

// The window manager names another window active while the focus stays in the receiver (it announces a change
// before the focus follows, or a pager set it): the typing stops there too.
TEST_F(KeystrokeSenderTest, StopsWhenTheWindowManagerNamesAnotherWindowActive) {
  const std::string file = File("typed");
  DesktopClient other = desktop().StartReceiver("other", File("other"));
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  Display* display = desktop().display();
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  auto announce = [&](Window window) {
    XChangeProperty(display, DefaultRootWindow(display), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
    XSync(display, False);
  };
  std::thread manager([&] {
    Eventually([&] { return !ReadFile(file).empty(); });
    announce(other.window);
  });
  const std::string text(20000, 'x');
  EXPECT_EQ(sender().SendKeys(receiver.window, text), SendResult::ReceiverLost);
  manager.join();
  EXPECT_LT(ReadFile(file).size(), text.size());
  announce(receiver.window);
}

TEST_F(KeystrokeSenderTest, ReportsAVanishedReceiverAsLost) {
  DesktopClient receiver = desktop().StartReceiver("receiver", File("typed"));
  const Window window = receiver.window;
  receiver.process->Stop();
  ASSERT_TRUE(Eventually([&] { return !windows().IsWindow(window); }));

  EXPECT_EQ(sender().SendKeys(window, "abc"), SendResult::ReceiverLost);
  EXPECT_EQ(sender().SendKeys(0, "abc"), SendResult::ReceiverLost);
}

// The request to end stays for the rest of the process; ctest runs each test in a process of its own.
TEST_F(KeystrokeSenderTest, ReportsTheEndOfTheRunAsStoppedNotAsALostReceiver) {
  DesktopClient receiver = desktop().StartReceiver("receiver", File("typed"));
  ASSERT_EQ(sender().SendKeys(receiver.window, "abc"), SendResult::Delivered);
  RequestQuit();
  EXPECT_EQ(sender().SendKeys(receiver.window, "def"), SendResult::Stopped);
}

TEST_F(KeystrokeSenderTest, RejectsMalformedDescriptions) {
  DesktopClient receiver = desktop().StartReceiver("receiver", File("typed"));
  for (const char* description : {"[", "a]", "{", "(ab", "{NOSUCHKEY}", "\xff"}) {
    SCOPED_TRACE(description);
    EXPECT_THROW(sender().SendKeys(receiver.window, description), PlatformError);
  }
}

}  // namespace
}  // namespace relaypad::platform::x11::test
