/*
 * Checks reading, writing, saving, offering and restoring against the real system clipboard, with
 * other threads playing the other programs. A delivery runs in a fixed order: Save,
 * OfferPasteText, WaitForPasteFetch, Restore; the tests vary who fetches, when, and what is copied
 * in between. The test thread holds clipboard_ and so must keep handling messages while another
 * thread uses the clipboard. OtherProgram::Do handles the sent ones, and the tests of a late
 * restore also dispatch the posted ones.
 */
#include "platform/win32/Win32Clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "TestWindow.h"
#include "platform/QuitRequest.h"
#include "platform/win32/ClipboardData.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SentMessages.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

// The clipboard as another program changes and reads it: opened by a window of a thread of its own. The
// program may send the clipboard's owner a message (to render, to let go): the caller serves it meanwhile, as
// RelayPad's event loop does.
class OtherProgram {
 public:
  // Runs the body on a new thread with the clipboard open and returns when that thread has ended.
  // A plain join could deadlock: the body's fetch or EmptyClipboard may send a message to a window
  // of the calling thread and wait for the answer.
  template <typename Body>
  void Do(Body body) {
    std::atomic<bool> done = false;
    std::thread program([&] {
      HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
      while (!OpenClipboard(window)) Sleep(1);
      body();
      CloseClipboard();
      DestroyWindow(window);
      // Told only after the clipboard is closed, so the caller can open it as soon as the wait
      // ends.
      done = true;
    });
    WaitHandlingSentMessages([&] { return done.load(); }, std::chrono::seconds(30), std::chrono::milliseconds(2));
    program.join();
  }

  void Put(std::initializer_list<std::pair<UINT, std::string>> formats) {
    Do([&] {
      // Besides clearing the content, this makes the thread's window the owner, as a copy in a
      // real program does.
      EmptyClipboard();
      for (const auto& [format, bytes] : formats) SetClipboardData(format, GlobalCopy(bytes));
    });
  }

  void PutText(const std::wstring& text,
               std::initializer_list<std::pair<const wchar_t*, std::string>> marks = {}) {
    Do([&] {
      EmptyClipboard();
      SetClipboardData(CF_UNICODETEXT, GlobalText(text));
      // Registering the same name again gives the same format number, so the mark is the one
      // another part of the system looks up by name.
      for (const auto& [name, bytes] : marks) SetClipboardData(RegisterClipboardFormatW(name), GlobalCopy(bytes));
    });
  }

  std::wstring Text() {
    std::wstring text;
    // The handle belongs to the clipboard, so the text is copied out before Do closes it.
    Do([&] { text = GlobalText(GetClipboardData(CF_UNICODETEXT)); });
    return text;
  }
};

// The value's bytes as they lie in memory: 1 becomes 01 00 00 00. The explicit size keeps the zero
// bytes in the string.
std::string Dword(DWORD value) { return {reinterpret_cast<const char*>(&value), sizeof value}; }

// Each test gets new objects but not a new clipboard: the content outlives a test, so a test that
// depends on what was there before puts it there first.
class Win32ClipboardTest : public testing::Test {
 protected:
  Win32Clipboard clipboard_;
  OtherProgram other_;
};

// Line breaks must pass unchanged in both directions, and the last character of the fourth case
// needs a surrogate pair in UTF-16. The added "!" makes the text written back differ from the one
// just read, so a write that did nothing would show.
TEST_F(Win32ClipboardTest, TextsTravelBothWaysAsTheyAre) {
  const struct {
    std::wstring desktop;
    std::string engine;
  } cases[] = {
      {L"plain", "plain"},
      {L"二行\r\nの文", "二行\r\nの文"},
      {L"lone\nfeed and lone\rreturn", "lone\nfeed and lone\rreturn"},
      {L"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ 𠀋", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ 𠀋"},
      {L"", ""},
  };
  for (const auto& test : cases) {
    other_.PutText(test.desktop);
    EXPECT_EQ(clipboard_.Read().text, test.engine);
    EXPECT_FALSE(clipboard_.Read().secret);
    clipboard_.SetText(test.engine + "!");
    EXPECT_EQ(other_.Text(), test.desktop + L"!");
    EXPECT_EQ(clipboard_.Read().text, test.engine + "!");
  }
}

// Two ways to have no text: another format alone, then no format at all.
TEST_F(Win32ClipboardTest, NoTextReadsAsEmpty) {
  other_.Put({{RegisterClipboardFormatW(L"RelayPad test picture"), "bytes"}});
  EXPECT_EQ(clipboard_.Read().text, "");
  other_.Do([] { EmptyClipboard(); });
  EXPECT_EQ(clipboard_.Read().text, "");
}

// A secret's text is still read; only the flag differs. The history mark is judged by its value, 0
// making a secret and 1 not, while the upload mark makes none even with 0.
TEST_F(Win32ClipboardTest, PasswordManagersMarksMakeASecret) {
  const struct {
    const wchar_t* format;
    std::string value;
    bool secret;
  } cases[] = {
      {L"ExcludeClipboardContentFromMonitorProcessing", "", true},
      {L"Clipboard Viewer Ignore", "", true},
      {L"CanIncludeInClipboardHistory", Dword(0), true},
      {L"CanIncludeInClipboardHistory", Dword(1), false},
      {L"CanUploadToCloudClipboard", Dword(0), false},
  };
  for (const auto& test : cases) {
    other_.PutText(L"hunter2", {{test.format, test.value}});
    const ClipboardText read = clipboard_.Read();
    EXPECT_EQ(read.text, "hunter2");
    EXPECT_EQ(read.secret, test.secret) << FromWide(test.format);
  }
}

TEST_F(Win32ClipboardTest, RestoreBringsBackEveryFormat) {
  const UINT custom = RegisterClipboardFormatW(L"RelayPad test format");
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 1;
  header.biHeight = 1;
  header.biPlanes = 1;
  header.biBitCount = 32;
  std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
  // One 32-bit pixel. The length is given because the last byte is zero: 40 header bytes and these
  // 4 make 44.
  dib += std::string("\x10\x20\x30\x00", 4);
  other_.Do([&] {
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, GlobalText(L"saved text"));
    SetClipboardData(custom, GlobalCopy("custom bytes"));
    SetClipboardData(CF_DIB, GlobalCopy(dib));
  });
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  clipboard_.SetText("something else");
  clipboard_.Restore(*saved);

  EXPECT_EQ(clipboard_.Read().text, "saved text");
  other_.Do([&] {
    EXPECT_EQ(GlobalBytes(GetClipboardData(custom)).value_or(""), "custom bytes");
    const std::string restored = GlobalBytes(GetClipboardData(CF_DIB)).value_or("");
    // A failed assertion leaves only this lambda, so Do still closes the clipboard. The restored
    // block may be larger than what was put in, hence the comparison of its first bytes alone.
    ASSERT_GE(restored.size(), dib.size());
    EXPECT_EQ(restored.substr(0, dib.size()), dib);
    EXPECT_NE(GetClipboardData(CF_BITMAP), nullptr) << "made again from the device-independent bitmap";
  });
}

TEST_F(Win32ClipboardTest, AnEmptyClipboardIsRestoredEmpty) {
  other_.Do([] { EmptyClipboard(); });
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  clipboard_.SetText("temporary");
  clipboard_.Restore(*saved);
  // SetText had put a format there, so zero shows that Restore emptied the clipboard and did not
  // just leave it alone.
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(Win32ClipboardTest, TheOfferIsTemporaryAndMarkedForClipboardTools) {
  other_.PutText(L"before");
  // Makes "before" the last text read, which the read after the offer must still return.
  ASSERT_EQ(clipboard_.Read().text, "before");
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  clipboard_.OfferPasteText("offered\r\n転送");
  EXPECT_EQ(clipboard_.Read().text, "before") << "the offer is not news";
  // Asking whether a format is available fetches nothing, so these checks do not count as the
  // receiver's paste.
  EXPECT_TRUE(
      IsClipboardFormatAvailable(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")));
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory")));

  // Fetched by another thread of this process, the receiver's task here.
  std::wstring fetched;
  // The fetch has to run on another thread, as this one is busy in WaitForPasteFetch until it
  // comes.
  std::thread receiver([&] { fetched = OtherProgram().Text(); });
  EXPECT_EQ(clipboard_.WaitForPasteFetch(GetCurrentProcessId()), SendResult::Delivered);
  receiver.join();
  EXPECT_EQ(fetched, L"offered\r\n転送");

  clipboard_.Restore(*saved);
  EXPECT_EQ(clipboard_.Read().text, "before");
  EXPECT_EQ(other_.Text(), L"before");
}

// Restore has to notice that the clipboard no longer holds the offer, whether or not the offer was
// fetched before the copy. Both rounds use the one snapshot of "before", which must not return in
// either.
TEST_F(Win32ClipboardTest, ACopyDuringTheDeliveryIsNotOverwrittenByTheRestore) {
  other_.PutText(L"before");
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  for (bool fetched : {false, true}) {
    clipboard_.OfferPasteText("offered");
    if (fetched) {
      EXPECT_EQ(other_.Text(), L"offered");
    }
    other_.PutText(L"copied meanwhile");
    clipboard_.Restore(*saved);
    EXPECT_EQ(other_.Text(), L"copied meanwhile") << fetched;
    EXPECT_EQ(clipboard_.Read().text, "copied meanwhile");
  }
}

// Not fetched in time: the receiver's late fetch gets the offered text, and the earlier content comes back after
// it, never before.
TEST_F(Win32ClipboardTest, AReceiverFetchingAfterTheWaitGetsThePasteTextAndThenTheEarlierContentIsBack) {
  other_.PutText(L"before");
  ASSERT_EQ(clipboard_.Read().text, "before");
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  clipboard_.OfferPasteText("offered");
  EXPECT_EQ(clipboard_.WaitForPasteFetch(GetCurrentProcessId()), SendResult::PasteNotFetched);
  // After a wait that ended without a fetch, this leaves the offer in place: the next fetch still
  // gets "offered".
  clipboard_.Restore(*saved);
  EXPECT_EQ(clipboard_.Read().text, "before") << "the offer is still not news";
  EXPECT_EQ(other_.Text(), L"offered");  // by another thread of this process, the receiver's task here
  // The timer's message, dispatched as RelayPad's event loop does.
  EXPECT_TRUE(Eventually([&] {
    // Eventually handles sent messages only, while the timer's waits in this thread's queue, so
    // each check empties the queue before it looks.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return other_.Text() == L"before";
  }));
  EXPECT_EQ(clipboard_.Read().text, "before");
}

// A receiver whose program ended before it fetched fetches nothing late: the earlier content comes back once it
// has gone, not at the late restore's bound, and another program's paste meanwhile does not keep it away.
TEST_F(Win32ClipboardTest, AReceiverGoneBeforeItFetchedBringsTheEarlierContentBack) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION ended{};
  // CreateProcessW may write to its command line, so it needs a buffer that can be changed.
  std::wstring command = L"cmd.exe /c exit";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &ended));
  // While this handle is open, Windows does not give the ended process's id to a new one, so the
  // id passed below still means a program that has gone.
  const OwnedHandle process(ended.hProcess);
  const OwnedHandle thread(ended.hThread);
  ASSERT_EQ(WaitForSingleObject(process.get(), 30'000), WAIT_OBJECT_0);

  other_.PutText(L"before");
  ASSERT_EQ(clipboard_.Read().text, "before");
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard_.Save();
  clipboard_.OfferPasteText("offered");
  EXPECT_EQ(clipboard_.WaitForPasteFetch(ended.dwProcessId), SendResult::PasteNotFetched);
  clipboard_.Restore(*saved);
  EXPECT_TRUE(Eventually([&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // This fetch comes from the test's own process, not from the receiver, and must not put off
    // the restore.
    return other_.Text() == L"before";
  }));
}

TEST_F(Win32ClipboardTest, NoFetchWaitsToItsBound) {
  clipboard_.OfferPasteText("never fetched");
  EXPECT_EQ(clipboard_.WaitForPasteFetch(GetCurrentProcessId()), SendResult::PasteNotFetched);
  // The same offer can be waited for again, and a receiver id of 0 ends the same way.
  EXPECT_EQ(clipboard_.WaitForPasteFetch(0), SendResult::PasteNotFetched);
}

// The request to end stays for the rest of the process; ctest runs each test in a process of its own.
TEST_F(Win32ClipboardTest, TheEndOfTheRunEndsTheWaitForAFetchAsStopped) {
  clipboard_.OfferPasteText("never fetched");
  // Asked for before the wait starts, so the wait must notice a request already made and report it
  // instead of a missing fetch.
  RequestQuit();
  EXPECT_EQ(clipboard_.WaitForPasteFetch(GetCurrentProcessId()), SendResult::Stopped);
}

TEST_F(Win32ClipboardTest, AFetchByAnotherProgramIsNotTheReceivers) {
  clipboard_.OfferPasteText("for the receiver");
  std::thread watcher([] { OtherProgram().Text(); });
  // The watcher fetches from this process, whose id is 4 less than the receiver's given here, so
  // its fetch must not be reported as a delivery.
  EXPECT_EQ(clipboard_.WaitForPasteFetch(GetCurrentProcessId() + 4), SendResult::PasteNotFetched);
  watcher.join();
}

TEST_F(Win32ClipboardTest, AHungProgramsTextToBeRenderedIsNeitherWaitedForNorLost) {
  other_.PutText(L"before");
  ASSERT_EQ(clipboard_.Read().text, "before");
  TestWindow owner(L"owner");
  owner.CopyDelayedAndHang();
  EXPECT_EQ(clipboard_.Read().text, "before") << "no news while the owner cannot render its text";
  EXPECT_THROW(clipboard_.Save(), PlatformError);
  // The hang ends by itself after 8 seconds, so if Read or Save had waited for the owner, this
  // would be false by now.
  EXPECT_TRUE(owner.Hanging()) << "the clipboard waited for the hung owner";
  owner.Release();
  EXPECT_TRUE(Eventually([&] { return clipboard_.Read().text == "rendered"; })) << "read once it answers";
}

TEST_F(Win32ClipboardTest, AClipboardKeptOpenByAnotherProgramFails) {
  other_.PutText(L"before");
  std::atomic<bool> opened = false;
  std::atomic<bool> done = false;
  std::thread holder([&] {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    while (!OpenClipboard(window)) Sleep(1);
    opened = true;
    while (!done) Sleep(1);
    CloseClipboard();
    DestroyWindow(window);
  });
  while (!opened) Sleep(1);
  // Expectations, not assertions: leaving the test here would skip the join, and destroying a
  // thread that can still be joined ends the process.
  EXPECT_THROW(clipboard_.SetText("refused"), PlatformError);
  EXPECT_THROW(clipboard_.Save(), PlatformError);
  EXPECT_THROW(clipboard_.OfferPasteText("refused"), PlatformError);
  done = true;
  holder.join();
  EXPECT_EQ(other_.Text(), L"before");
}

TEST_F(Win32ClipboardTest, ATextBeyondTheLimitIsTooLargeUntilItChanges) {
  // One character more than 64 * 1,048,576 = 67,108,864. An x is one unit in UTF-16 and one byte
  // in UTF-8, so the same count is too large both ways.
  other_.PutText(std::wstring((64u << 20) + 1, L'x'));
  EXPECT_THROW(clipboard_.Read(), TextTooLarge);
  EXPECT_THROW(clipboard_.Read(), TextTooLarge) << "the same content stays too large";
  other_.PutText(L"small again");
  EXPECT_EQ(clipboard_.Read().text, "small again");
  EXPECT_THROW(clipboard_.SetText(std::string((64u << 20) + 1, 'x')), TextTooLarge);
  // The refused text must not have cleared the clipboard first.
  EXPECT_EQ(other_.Text(), L"small again");
}

TEST_F(Win32ClipboardTest, TheOfferStaysWholeWhenRelayPadGoes) {
  {
    // Destroyed with its offer not yet fetched. Nobody is left to render it afterwards, so the
    // whole text has to be on the clipboard by the end of this block.
    Win32Clipboard leaving;
    leaving.OfferPasteText("left behind");
  }
  EXPECT_EQ(other_.Text(), L"left behind");
}

}  // namespace
}  // namespace relaypad::platform::win32
