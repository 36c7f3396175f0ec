// The X11 clipboard against real X clients (xclip and a small owner of our own) on a private Xvfb.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would rename its names.
#include <gtest/gtest.h>

#include "platform/QuitRequest.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11ProcessState.h"

#include "../VirtualDesktop.h"
#include "ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace relaypad::platform::x11::test {
namespace {

using namespace std::chrono_literals;

// A text of about `bytes` bytes, Japanese and line breaks included, with LF as the desktop writes it.
std::string LargeDesktopText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 64);
  for (int line = 0; text.size() < bytes; ++line)
    text += "行 " + std::to_string(line) + " of ＲｅｌａｙＰａｄ text\n";
  return text;
}

int Lines(const std::string& output, const std::string& line) {
  int count = 0;
  for (std::size_t at = output.find(line + "\n"); at != std::string::npos; at = output.find(line + "\n", at + 1))
    ++count;
  return count;
}

std::string WithCrLf(const std::string& desktopText) {
  std::string engine;
  for (const char c : desktopText) {
    if (c == '\n') engine += '\r';
    engine += c;
  }
  return engine;
}

// Selections owned by a connection of the test's own process, answered only when the test serves them: as
// RelayPad's own toolkit serves its selections on the main thread, which cannot answer while it waits in a call.
class InProcessOwner {
 public:
  explicit InProcessOwner(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
  }
  ~InProcessOwner() { XCloseDisplay(x_); }
  InProcessOwner(const InProcessOwner&) = delete;
  InProcessOwner& operator=(const InProcessOwner&) = delete;

  void Own(const char* selection, std::string text) {
    const Atom atom = XInternAtom(x_, selection, False);
    texts_[atom] = std::move(text);
    XSetSelectionOwner(x_, atom, window_, CurrentTime);
    XSync(x_, False);
  }

  // Answers the requests that have come (TARGETS and UTF8_STRING), as a toolkit's event loop does.
  void Serve() {
    const Atom targets = XInternAtom(x_, "TARGETS", False);
    const Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
    while (XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection = {
          SelectionNotify,  0,           True, x_, request.requestor, request.selection, request.target,
          request.property, request.time};
      if (request.target == targets) {
        const Atom offered[] = {targets, utf8};
        XChangeProperty(x_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
      } else if (request.target == utf8) {
        const std::string& text = texts_[request.selection];
        servedText_.insert(request.selection);
        XChangeProperty(x_, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
      } else {
        reply.xselection.property = None;
      }
      XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
    }
    XFlush(x_);
  }

  // Whether the selection's text has been fetched from this owner.
  bool ServedText(const char* selection) const { return servedText_.count(XInternAtom(x_, selection, False)) > 0; }

  // Takes the requests that have come without answering them, as a thread busy for longer than a fetch waits;
  // how many they were.
  int LeaveUnanswered() {
    int requests = 0;
    while (XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      if (event.type == SelectionRequest) ++requests;
    }
    return requests;
  }

 private:
  Display* x_;
  Window window_ = None;
  std::map<Atom, std::string> texts_;
  std::set<Atom> servedText_;
};

class X11ClipboardTest : public ::testing::Test {
 protected:
  // One private Xvfb for the whole program, without a window manager: selections need none.
  static const VirtualDesktop* Desktop() {
    static const std::unique_ptr<VirtualDesktop> desktop = VirtualDesktop::Start(false);
    return desktop.get();
  }

  void SetUp() override {
    if (Desktop() == nullptr) GTEST_SKIP() << "Xvfb is not available";
    display_ = Desktop()->DisplayName();
    if (!ProgramExists("xclip")) GTEST_SKIP() << "xclip is not available";
    x_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(x_, nullptr);
    for (const char* selection : {"clipboard", "primary"})
      XSetSelectionOwner(x_, Selection(selection), None, CurrentTime);
    XSync(x_, False);
    clipboard_ = std::make_unique<X11Clipboard>(display_);
  }

  void TearDown() override {
    clipboard_.reset();
    programs_.clear();
    if (x_ != nullptr) XCloseDisplay(x_);
  }

  Atom Selection(const std::string& name) {
    return name == "primary" ? XA_PRIMARY : XInternAtom(x_, "CLIPBOARD", False);
  }
  Window Owner(const std::string& selection) { return XGetSelectionOwner(x_, Selection(selection)); }

  ChildProcess& Start(const std::vector<std::string>& argv, std::string_view input = {}) {
    programs_.push_back(std::make_unique<ChildProcess>(argv, display_, input));
    return *programs_.back();
  }

  // xclip owns the selection with the data, as a copy in another program does.
  ChildProcess& Copy(std::string_view data, const std::string& selection = "clipboard",
                     const std::string& target = "") {
    const Window before = Owner(selection);
    std::vector<std::string> argv{"xclip", "-quiet", "-selection", selection, "-i"};
    if (!target.empty()) argv.insert(argv.end(), {"-t", target});
    ChildProcess& xclip = Start(argv, data);
    EXPECT_TRUE(Eventually([&] { return Owner(selection) != None && Owner(selection) != before; }));
    return xclip;
  }

  // What a paste in another program gets.
  std::string Paste(const std::string& selection = "clipboard", const std::string& target = "") {
    std::vector<std::string> argv{"xclip", "-o", "-selection", selection};
    if (!target.empty()) argv.insert(argv.end(), {"-t", target});
    ChildProcess xclip(argv, display_);
    EXPECT_EQ(xclip.Wait(20s), 0);
    return xclip.Output();
  }

  // The test's own owner (SelectionOwnerHelper.cpp) in `mode`, once it owns CLIPBOARD.
  ChildProcess& StartOwner(const std::string& mode, const std::string& text) {
    ChildProcess& owner = Start({RELAYPAD_CLIPBOARD_OWNER, mode, text});
    EXPECT_TRUE(Eventually([&] { return owner.Output().find("owner") != std::string::npos; })) << mode;
    return owner;
  }

  bool ReadsEventually(const std::string& expected, std::chrono::milliseconds timeout = 10s) {
    return Eventually([&] { return clipboard_->Read().text == expected; }, timeout);
  }

  bool ChangeSignalled() {
    pollfd change{clipboard_->ChangeFd(), POLLIN, 0};
    return poll(&change, 1, 0) > 0;
  }

  std::string CompoundText(const std::string& utf8) {
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty property{};
    EXPECT_EQ(Xutf8TextListToTextProperty(x_, list, 1, XCompoundTextStyle, &property), Success);
    std::string bytes(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
    return bytes;
  }

  std::string display_;
  Display* x_ = nullptr;
  std::unique_ptr<X11Clipboard> clipboard_;
  std::vector<std::unique_ptr<ChildProcess>> programs_;
};

TEST_F(X11ClipboardTest, ReadsTextCopiedElsewhereInEveryTextFormat) {
  struct Case {
    const char* name;
    std::string copied;
    std::string target;
    std::string read;
  };
  const Case cases[] = {
      {"ASCII", "plain text", "", "plain text"},
      {"Japanese with line feeds", "日本語\nﾃｷｽﾄ\n", "", "日本語\r\nﾃｷｽﾄ\r\n"},
      {"CR LF stays one break", "a\r\nb", "", "a\r\nb"},
      {"invalid UTF-8", "a\xff\xc0z", "", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"Latin-1 STRING", "caf\xe9", "STRING", "caf\xC3\xA9"},
      {"compound text", CompoundText("漢字 and é"), "COMPOUND_TEXT", "漢字 and é"},
  };
  for (const Case& c : cases) {
    Copy(c.copied, "clipboard", c.target);
    EXPECT_TRUE(ReadsEventually(c.read)) << c.name;
    EXPECT_FALSE(clipboard_->Read().secret) << c.name;
  }
}

TEST_F(X11ClipboardTest, ReadsEmptyTextWhenTheOwnerOffersNoTextOrGoesAway) {
  Copy("text first");
  ASSERT_TRUE(ReadsEventually("text first"));
  Copy(std::string("\x89PNG\r\n\x1a\n", 8), "clipboard", "image/png");
  EXPECT_TRUE(ReadsEventually(""));

  ChildProcess& owner = Copy("owner exits");
  ASSERT_TRUE(ReadsEventually("owner exits"));
  owner.Kill();
  EXPECT_TRUE(ReadsEventually(""));
}

TEST_F(X11ClipboardTest, ReportsAPasswordManagersSecretAsSecret) {
  ChildProcess& owner = Start({RELAYPAD_CLIPBOARD_OWNER, "secret", "hunter2"});
  ASSERT_TRUE(Eventually([&] { return owner.Output().find("owner") != std::string::npos; }));
  ASSERT_TRUE(ReadsEventually("hunter2"));
  EXPECT_TRUE(clipboard_->Read().secret);

  Copy("no secret");
  ASSERT_TRUE(ReadsEventually("no secret"));
  EXPECT_FALSE(clipboard_->Read().secret);
}

TEST_F(X11ClipboardTest, AListedHintThatCannotBeReadCountsAsSecret) {
  for (const char* mode : {"hint-refused", "hint-late"}) {
    StartOwner(mode, "hunter2");
    EXPECT_TRUE(ReadsEventually("hunter2")) << mode;
    EXPECT_TRUE(clipboard_->Read().secret) << mode;
    Copy("no secret");
    ASSERT_TRUE(ReadsEventually("no secret")) << mode;
  }
}

TEST_F(X11ClipboardTest, ARestoredSecretIsServedOnlyWhileItsOwnerRuns) {
  // An owner that exits when it loses the clipboard to the paste: the secret is not put back.
  ChildProcess& leaving = StartOwner("secret", "hunter2");
  ASSERT_TRUE(ReadsEventually("hunter2"));
  auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  ASSERT_TRUE(Eventually([&] { return leaving.Wait(0ms).has_value(); }));
  clipboard_->Restore(*saved);
  // The process has ended, but the server may not have destroyed its window yet: then the secret is put back
  // and given up as soon as the window's end is seen.
  EXPECT_TRUE(Eventually([&] { return Owner("clipboard") == None; }));
  EXPECT_TRUE(ReadsEventually(""));

  // One that stays: served until it exits.
  ChildProcess& owner = StartOwner("secret-stays", "hunter3");
  ASSERT_TRUE(ReadsEventually("hunter3"));
  saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  clipboard_->Restore(*saved);
  EXPECT_EQ(Paste(), "hunter3");
  EXPECT_TRUE(clipboard_->Read().secret);
  owner.Kill();
  EXPECT_TRUE(Eventually([&] { return Owner("clipboard") == None; }));
  EXPECT_TRUE(ReadsEventually(""));
}

TEST_F(X11ClipboardTest, PasteFetchesATextOnceForAllItsNamesAndServesThemAll) {
  ChildProcess& owner = StartOwner("aliases", "café");
  ASSERT_TRUE(ReadsEventually("café"));
  const auto requestsBefore = Lines(owner.Output(), "request");
  const auto saved = clipboard_->Save();
  EXPECT_EQ(Lines(owner.Output(), "request"), requestsBefore) << "the text read before, under any of its names";
  clipboard_->OfferPasteText("temporary");
  clipboard_->Restore(*saved);
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT"}) {
    EXPECT_EQ(Paste("clipboard", target), "café") << target;
  }
  EXPECT_EQ(Paste("clipboard", "STRING"), "caf\xe9");
}

// A slow owner is read as it takes the clipboard, while the caller's thread (RelayPad's window) goes on: a
// paste's save then asks the owner nothing, and keeps every format even once the owner has stopped answering.
TEST_F(X11ClipboardTest, ASlowOwnerIsReadBeforeThePasteWhichSavesItFromMemory) {
  ChildProcess& owner = StartOwner("slow", "slow text");
  // Meanwhile the window reads the clipboard's text as its idle loop does, and it answers.
  ASSERT_TRUE(ReadsEventually("slow text"));
  ASSERT_TRUE(Eventually([&] { return Lines(owner.Output(), "slow") == 3; }));
  ASSERT_EQ(kill(owner.pid(), SIGSTOP), 0);
  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  clipboard_->Restore(*saved);
  for (const char* format : {"1", "2", "3"}) {
    EXPECT_EQ(Paste("clipboard", std::string("application/x-relaypad-slow-") + format),
              std::string("slow ") + format);
  }
  EXPECT_EQ(Paste(), "slow text");
  EXPECT_EQ(clipboard_->Read().text, "slow text");
  kill(owner.pid(), SIGCONT);
}

TEST_F(X11ClipboardTest, ServesItsTextToOtherProgramsOnTheClipboardOnly) {
  clipboard_->SetText("日本語\r\n2行目");
  EXPECT_EQ(Paste(), "日本語\n2行目");
  EXPECT_EQ(Paste("clipboard", "text/plain;charset=utf-8"), "日本語\n2行目");
  EXPECT_EQ(clipboard_->Read().text, "日本語\r\n2行目");
  EXPECT_EQ(Owner("primary"), static_cast<Window>(None));

  clipboard_->SetText("café ☕");
  EXPECT_EQ(Paste("clipboard", "STRING"), "caf\xe9 ?");
  const std::string targets = Paste("clipboard", "TARGETS");
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"}) {
    EXPECT_NE(targets.find(target), std::string::npos) << target;
  }

  // What RelayPad put there reads back as it was given, lone line feeds included.
  clipboard_->SetText("lone\nfeed");
  EXPECT_EQ(clipboard_->Read().text, "lone\nfeed");
}

TEST_F(X11ClipboardTest, SignalsChangesMadeByOtherProgramsOnly) {
  EXPECT_FALSE(ChangeSignalled());
  Copy("news");
  EXPECT_TRUE(Eventually([&] { return ChangeSignalled(); }));
  clipboard_->ClearChangeFd();
  EXPECT_FALSE(ChangeSignalled());

  clipboard_->SetText("mine");
  EXPECT_EQ(Paste(), "mine");
  EXPECT_EQ(clipboard_->Read().text, "mine");
  EXPECT_FALSE(ChangeSignalled());
}

TEST_F(X11ClipboardTest, PasteKeepsEveryFormatOfBothSelectionsByteForByte) {
  std::mt19937 random(7);
  std::string picture(100'000, '\0');
  for (char& byte : picture) byte = static_cast<char>(random() % 256);
  Copy(picture, "clipboard", "image/png");
  Copy("primary text", "primary");
  ASSERT_TRUE(ReadsEventually(""));

  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary\r\ntext");
  EXPECT_EQ(Paste("clipboard"), "temporary\ntext");
  EXPECT_EQ(Paste("primary"), "temporary\ntext");
  EXPECT_EQ(clipboard_->Read().text, "");

  clipboard_->Restore(*saved);
  EXPECT_EQ(Paste("clipboard", "image/png"), picture);
  EXPECT_NE(Paste("clipboard", "TARGETS").find("image/png"), std::string::npos);
  EXPECT_EQ(Paste("primary"), "primary text");
  EXPECT_EQ(clipboard_->Read().text, "");
}

TEST_F(X11ClipboardTest, PasteLeavesTheTextAsItWasWithoutAChange) {
  Copy("saved テキスト\n");
  ASSERT_TRUE(ReadsEventually("saved テキスト\r\n"));
  clipboard_->ClearChangeFd();

  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  EXPECT_EQ(Paste(), "temporary");
  EXPECT_EQ(clipboard_->Read().text, "saved テキスト\r\n");

  clipboard_->Restore(*saved);
  EXPECT_EQ(clipboard_->Read().text, "saved テキスト\r\n");
  EXPECT_EQ(Paste(), "saved テキスト\n");
  EXPECT_FALSE(ChangeSignalled());
}

TEST_F(X11ClipboardTest, ACopyMadeDuringAPasteIsKeptAndSeenAsNew) {
  Copy("before the delivery");
  Copy("selected before", "primary");
  ASSERT_TRUE(ReadsEventually("before the delivery"));

  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  Copy("copied during the delivery");
  clipboard_->Restore(*saved);
  EXPECT_EQ(Paste(), "copied during the delivery");
  EXPECT_TRUE(ReadsEventually("copied during the delivery"));
  EXPECT_EQ(Paste("primary"), "selected before") << "the selection nobody took is put back";
}

TEST_F(X11ClipboardTest, PasteLeavesEmptySelectionsEmpty) {
  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  EXPECT_EQ(Paste("primary"), "temporary");

  clipboard_->Restore(*saved);
  EXPECT_EQ(Owner("clipboard"), static_cast<Window>(None));
  EXPECT_EQ(Owner("primary"), static_cast<Window>(None));
  EXPECT_EQ(clipboard_->Read().text, "");
}

TEST_F(X11ClipboardTest, PasteKeepsSelectionsOfItsOwnProcessThatCannotAnswerMeanwhile) {
  InProcessOwner owner(display_);
  // Fetched while the owner's thread is free. CLIPBOARD changes hands only once PRIMARY's text has been answered,
  // so its text read back shows PRIMARY's taken in too.
  owner.Own("PRIMARY", "own selection");
  ASSERT_TRUE(Eventually([&] {
    owner.Serve();
    return owner.ServedText("PRIMARY");
  }));
  owner.Own("CLIPBOARD", "own copy");
  ASSERT_TRUE(Eventually([&] {
    owner.Serve();
    return clipboard_->Read().text == "own copy";
  }));

  // From here on the owner is never served again, as during a delivery.
  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  EXPECT_EQ(Paste("primary"), "temporary");
  clipboard_->Restore(*saved);
  EXPECT_EQ(Paste("clipboard"), "own copy");
  EXPECT_EQ(Paste("primary"), "own selection");
  EXPECT_EQ(clipboard_->Read().text, "own copy");
}

TEST_F(X11ClipboardTest, ReadsTheTextOfItsOwnProcessOnceTheFirstReadHasReturned) {
  // The first Read() waits for the clipboard to be looked at, on the very thread that would answer.
  clipboard_.reset();
  InProcessOwner owner(display_);
  owner.Own("CLIPBOARD", "own copy");
  clipboard_ = std::make_unique<X11Clipboard>(display_);
  clipboard_->Read();
  EXPECT_TRUE(Eventually([&] {
    owner.Serve();
    return clipboard_->Read().text == "own copy";
  }));
}

TEST_F(X11ClipboardTest, AsksItsOwnProcessAgainWhenItsThreadWasBusy) {
  // Read once before, so that no first Read() cuts the fetch short.
  clipboard_->Read();
  InProcessOwner owner(display_);
  owner.Own("CLIPBOARD", "answered late");
  // The first request comes while the owner's thread is busy, as while sending keystrokes.
  ASSERT_TRUE(Eventually([&] { return owner.LeaveUnanswered() > 0; }));
  EXPECT_TRUE(Eventually([&] {
    owner.Serve();
    return clipboard_->Read().text == "answered late";
  }));
}

TEST_F(X11ClipboardTest, SeesTheReceiversFetchOnEitherSelection) {
  for (const char* selection : {"clipboard", "primary"}) {
    clipboard_->OfferPasteText("paste me");
    ChildProcess receiver({"xclip", "-o", "-selection", selection}, display_);
    EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(receiver.pid())), SendResult::Delivered)
        << selection;
    EXPECT_EQ(receiver.Wait(10s), 0);
    EXPECT_EQ(receiver.Output(), "paste me") << selection;
  }
}

TEST_F(X11ClipboardTest, FetchesByOtherProgramsAreNotTheReceivers) {
  ChildProcess& idle = Start({"sleep", "60"});
  clipboard_->OfferPasteText("paste me");
  EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(idle.pid())), SendResult::PasteNotFetched);

  EXPECT_EQ(Paste(), "paste me");
  EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(idle.pid())), SendResult::PasteNotFetched);
}

// The request to end stays for the rest of the process; ctest runs each test in a process of its own.
TEST_F(X11ClipboardTest, TheEndOfTheRunEndsTheWaitForAFetchAsStopped) {
  ChildProcess& idle = Start({"sleep", "60"});
  clipboard_->OfferPasteText("paste me");
  RequestQuit();
  EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(idle.pid())), SendResult::Stopped);
}

TEST_F(X11ClipboardTest, AStoppedReceiverIsWaitedForUntilItRunsAgain) {
  // Stops itself at once; once continued, the same process fetches.
  ChildProcess& receiver = Start({"sh", "-c", "kill -STOP $$; exec xclip -o -selection clipboard"});
  ASSERT_TRUE(Eventually([&] { return IsProcessStopped(receiver.pid()); }));
  clipboard_->OfferPasteText("paste me");
  // The stop outlasts the bound for a running receiver.
  std::thread waker([&] {
    std::this_thread::sleep_for(2500ms);
    kill(receiver.pid(), SIGCONT);
  });
  EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(receiver.pid())), SendResult::Delivered);
  waker.join();
  EXPECT_EQ(receiver.Wait(10s), 0);
  EXPECT_EQ(receiver.Output(), "paste me");
}

TEST_F(X11ClipboardTest, AReceiverFetchingAfterTheWaitGetsThePasteTextAndNoOtherProgramDoes) {
  Copy("earlier private text");
  ASSERT_TRUE(ReadsEventually("earlier private text"));
  const auto go = std::filesystem::temp_directory_path() / ("relaypad-late-" + std::to_string(getpid()));
  std::filesystem::remove(go);
  // Running but busy elsewhere until told: it fetches only after the wait has given up.
  ChildProcess& receiver =
      Start({"sh", "-c",
             "while [ ! -e '" + go.string() + "' ]; do sleep 0.05; done; exec xclip -o -selection clipboard"});
  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("paste me");
  EXPECT_EQ(clipboard_->WaitForPasteFetch(static_cast<TaskHandle>(receiver.pid())), SendResult::PasteNotFetched);
  clipboard_->Restore(*saved);
  EXPECT_EQ(Paste(), "earlier private text") << "another program";

  { std::ofstream{go}; }
  EXPECT_EQ(receiver.Wait(10s), 0);
  std::filesystem::remove(go);
  EXPECT_EQ(receiver.Output(), "paste me");
  EXPECT_EQ(Paste(), "earlier private text");
  EXPECT_EQ(clipboard_->Read().text, "earlier private text");
}

TEST_F(X11ClipboardTest, LargeTextsTravelBothWays) {
  const std::string large = LargeDesktopText(10 * 1024 * 1024);
  Copy(large);
  // Bounded only for a failure: under ThreadSanitizer on a loaded machine the transfer took 45 s.
  EXPECT_TRUE(Eventually([&] { return clipboard_->Read().text.size() == WithCrLf(large).size(); }, 120s));
  EXPECT_TRUE(clipboard_->Read().text == WithCrLf(large));

  const auto saved = clipboard_->Save();
  clipboard_->OfferPasteText("temporary");
  clipboard_->Restore(*saved);
  EXPECT_TRUE(Paste() == large);

  clipboard_->SetText(WithCrLf(large + "set"));
  EXPECT_TRUE(Paste() == large + "set");
}

TEST_F(X11ClipboardTest, TextBeyondTheLimitIsTooLarge) {
  const std::string huge(65 * 1024 * 1024, 'h');
  EXPECT_THROW(clipboard_->SetText(huge), TextTooLarge);
  EXPECT_THROW(clipboard_->OfferPasteText(huge), TextTooLarge);

  Copy(huge);
  EXPECT_TRUE(Eventually(
      [&] {
        try {
          clipboard_->Read();
          return false;
        } catch (const TextTooLarge&) {
          return true;
        }
      },
      20s));
}

TEST_F(X11ClipboardTest, AnOwnerThatFailsMidTransferReadsAsNoText) {
  for (const char* mode : {"exit-mid-incr", "stall-mid-incr", "silent"}) {
    Copy("before");
    ASSERT_TRUE(ReadsEventually("before")) << mode;
    ChildProcess& owner = Start({RELAYPAD_CLIPBOARD_OWNER, mode});
    ASSERT_TRUE(Eventually([&] { return owner.Output().find("owner") != std::string::npos; })) << mode;
    EXPECT_TRUE(ReadsEventually("", 30s)) << mode;
    if (std::string(mode) != "silent") {
      EXPECT_NE(owner.Output().find("chunk"), std::string::npos) << mode;
    }

    Copy("after");
    EXPECT_TRUE(ReadsEventually("after")) << mode;
  }
}

TEST_F(X11ClipboardTest, ARequestorThatVanishesMidTransferDoesNotStopTheServing) {
  const std::string large = LargeDesktopText(4 * 1024 * 1024);
  clipboard_->SetText(WithCrLf(large));

  // A requestor of our own that takes the first chunk and then disconnects.
  Display* requestor = XOpenDisplay(display_.c_str());
  ASSERT_NE(requestor, nullptr);
  const Window window = XCreateSimpleWindow(requestor, DefaultRootWindow(requestor), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(requestor, window, PropertyChangeMask);
  const Atom property = XInternAtom(requestor, "RELAYPAD_TEST", False);
  XConvertSelection(requestor, XInternAtom(requestor, "CLIPBOARD", False),
                    XInternAtom(requestor, "UTF8_STRING", False), property, window, CurrentTime);
  XEvent event;
  ASSERT_TRUE(Eventually([&] { return XCheckTypedWindowEvent(requestor, window, SelectionNotify, &event); }));
  const auto take = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(requestor, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    XFree(data);
    return type;
  };
  ASSERT_EQ(take(), XInternAtom(requestor, "INCR", False));
  ASSERT_TRUE(Eventually([&] {
    return XCheckTypedWindowEvent(requestor, window, PropertyNotify, &event) &&
           event.xproperty.state == PropertyNewValue;
  }));
  take();
  XCloseDisplay(requestor);

  EXPECT_TRUE(Paste() == large);
}

TEST_F(X11ClipboardTest, HandsItsClipboardToAClipboardManagerAtTheEnd) {
  ChildProcess& manager = Start({RELAYPAD_CLIPBOARD_MANAGER, "saves"});
  ASSERT_TRUE(Eventually([&] { return manager.Output().find("manager") != std::string::npos; }));
  clipboard_->SetText("手渡し\r\ntext");
  clipboard_.reset();
  EXPECT_NE(Owner("clipboard"), static_cast<Window>(None));
  EXPECT_EQ(Paste(), "手渡し\ntext");
  EXPECT_EQ(Paste("clipboard", "text/plain;charset=utf-8"), "手渡し\ntext");
}

// Without a manager, or with one that never answers, the run ends as before (the wait is bounded) and the
// clipboard goes with it.
TEST_F(X11ClipboardTest, WithoutAnAnsweringManagerTheClipboardEndsWithTheRun) {
  for (const std::string mode : {"", "silent"}) {
    std::unique_ptr<ChildProcess> manager;
    if (!mode.empty()) {
      manager =
          std::make_unique<ChildProcess>(std::vector<std::string>{RELAYPAD_CLIPBOARD_MANAGER, mode}, display_);
      ASSERT_TRUE(Eventually([&] { return manager->Output().find("manager") != std::string::npos; }));
    }
    if (clipboard_ == nullptr) clipboard_ = std::make_unique<X11Clipboard>(display_);
    clipboard_->SetText("gone");
    clipboard_.reset();
    EXPECT_EQ(Owner("clipboard"), static_cast<Window>(None)) << mode;
  }
}

}  // namespace
}  // namespace relaypad::platform::x11::test
