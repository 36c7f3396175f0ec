#include "platform/wayland/WaylandClipboard.h"

#include <tuple>

#include "SwayTest.h"
#include "TestClipboardOwner.h"
#include "platform/wayland/WaylandKeystrokeSender.h"

namespace relaypad::platform::wayland::test {
namespace {

using namespace std::string_literals;

// A case's name as a test's name takes it.
std::string CaseName(std::string name) {
  for (char& c : name) c = c == ' ' ? '_' : c;
  return name;
}

class ClipboardTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped()) return;
    clipboard_ = std::make_unique<WaylandClipboard>(sway().DisplayName());
  }
  void TearDown() override {
    clipboard_.reset();
    SwayTest::TearDown();
  }
  WaylandClipboard& clipboard() { return *clipboard_; }

  // Another program's copy of the file's bytes as `type`, kept up until another copy replaces it.
  std::unique_ptr<DesktopProcess> CopyElsewhere(const std::string& bytes, const std::string& type,
                                                bool primary = false) {
    const std::string file = File("copied-" + std::to_string(++copies_));
    std::ofstream(file, std::ios::binary) << bytes;
    return sway().StartClient({"sh", "-c",
                               "exec wl-copy --foreground " + std::string(primary ? "--primary " : "") +
                                   "--type '" + type + "' < '" + file + "'"});
  }
  // The formats the clipboard offers, a line each.
  static std::string TypesOffered() { return Output("wl-paste --list-types 2>/dev/null"); }
  // Whether the clipboard's text comes to be `text`, and its change count moved on the way.
  bool ReadsEventually(const std::string& text, std::uint64_t before) {
    Eventually([&] { return clipboard().ChangeCount() != before && clipboard().Read().text == text; });
    return clipboard().ChangeCount() != before && clipboard().Read().text == text;
  }

 private:
  std::unique_ptr<WaylandClipboard> clipboard_;
  int copies_ = 0;
};

TEST_F(ClipboardTest, ReadsACopyMadeElsewhereWithEngineLineBreaks) {
  const auto before = clipboard().ChangeCount();
  const auto copy = CopyElsewhere("一行目\nline two", "text/plain;charset=utf-8");
  EXPECT_TRUE(ReadsEventually("一行目\r\nline two", before));
  EXPECT_FALSE(clipboard().Read().secret);
}

TEST_F(ClipboardTest, OwnTextIsPastedElsewhereAndServedAfterTheCopyingProgramLeft) {
  clipboard().SetText("ours\r\nらくだ");
  EXPECT_EQ(PastedElsewhere("text/plain"), "ours\nらくだ");
  EXPECT_EQ(clipboard().Read().text, "ours\r\nらくだ");
  // Another program's copy ends ours; the next of ours is served again.
  auto before = clipboard().ChangeCount();
  auto copy = CopyElsewhere("theirs", "text/plain");
  EXPECT_TRUE(ReadsEventually("theirs", before));
  clipboard().SetText("ours again");
  EXPECT_EQ(PastedElsewhere("text/plain;charset=utf-8"), "ours again");
}

struct EarlierContent {
  const char* name;
  std::string type;
  std::string bytes;
  std::string text;  // as Read() gives it
};

// A PNG's signature with bytes a text would mangle: NUL, CR LF, high bytes.
const EarlierContent kEarlier[] = {
    {"text", "text/plain;charset=utf-8", "before\nthe paste", "before\r\nthe paste"},
    {"png", "image/png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s, ""},
};

void PrintTo(const EarlierContent& content, std::ostream* out) { *out << content.name; }

class PasteTest : public ClipboardTest,
                  public ::testing::WithParamInterface<std::tuple<ReceiverKind, EarlierContent>> {};

// The paste text holds the key description's special characters, which a paste takes as they are.
const std::string kPasted = "a+b^%~(c){}[] {+}\r\n日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end";
const std::string kPastedArrives = "a+b^%~(c){}[] {+}\n日本語のテキスト、ｸﾘｯﾌﾟﾎﾞｰﾄﾞ😀 end";

TEST_P(PasteTest, PasteArrivesExactlyAndTheEarlierContentIsBack) {
  const auto& [kind, earlier] = GetParam();
  // Made long before its first keys, as the program's is: the compositor may drop the first keys of a keyboard
  // it has only just taken up.
  WaylandKeystrokeSender keys(connection(), windows());
  clipboard().SetText("marker");
  auto before = clipboard().ChangeCount();
  const auto copy = CopyElsewhere(earlier.bytes, earlier.type);
  const auto primaryCopy = CopyElsewhere("primary before", "text/plain", true);
  ASSERT_TRUE(ReadsEventually(earlier.text, before));
  Eventually([&] { return PastedElsewhere("text/plain", true) == "primary before"; });

  const Receiver receiver = StartReceiver(kind, "paste " + std::string(NameOf(kind)) + " " + earlier.name);
  ASSERT_NE(receiver.window, 0u);
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText(kPasted);
  EXPECT_EQ(clipboard().Read().text, earlier.text);  // the paste text is not news
  clipboard().BeforePasteKey();
  ASSERT_EQ(keys.SendKeys(receiver.window, "+{INSERT}"), SendResult::Delivered);
  // A receiver slowed down by a busy machine may fetch after the wait ran out: then it is served late, the same
  // text.
  const SendResult fetch = clipboard().WaitForPasteFetch(windows().GetWindowTask(receiver.window));
  EXPECT_TRUE(fetch == SendResult::Delivered || fetch == SendResult::PasteNotFetched);
  clipboard().Restore(*saved);

  EXPECT_TRUE(Receives(receiver.file, kPastedArrives)) << ReadFile(receiver.file).size() << " bytes";
  EXPECT_TRUE(Eventually([&] { return PastedElsewhere(earlier.type) == earlier.bytes; }));
  EXPECT_EQ(PastedElsewhere("text/plain", true), "primary before");
  EXPECT_EQ(clipboard().Read().text, earlier.text);
  EXPECT_TRUE(StillConnected(receiver));
}

INSTANTIATE_TEST_SUITE_P(Receivers, PasteTest,
                         ::testing::Combine(::testing::ValuesIn(kReceivers), ::testing::ValuesIn(kEarlier)),
                         [](const auto& info) {
                           return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST_F(ClipboardTest, ACopyMadeDuringThePasteStaysAndANotFetchedPasteIsTold) {
  clipboard().SetText("earlier");
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText("offered");
  // Nobody was sent the paste key: nothing fetches.
  EXPECT_EQ(clipboard().WaitForPasteFetch(0), SendResult::PasteNotFetched);
  const auto before = clipboard().ChangeCount();
  const auto copy = CopyElsewhere("newer", "text/plain");
  ASSERT_TRUE(ReadsEventually("newer", before));
  clipboard().Restore(*saved);
  EXPECT_EQ(PastedElsewhere("text/plain"), "newer");
  EXPECT_EQ(clipboard().Read().text, "newer");
}

// The protocol does not say who fetches: after the wait ran out, the next fetch is taken as the receiver's, late,
// and gets the paste text; the earlier content comes back after it.
TEST_F(ClipboardTest, AReceiverFetchingAfterTheWaitGetsThePasteTextAndThenTheEarlierContentIsBack) {
  clipboard().SetText("earlier");
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText("offered");
  EXPECT_EQ(clipboard().WaitForPasteFetch(0), SendResult::PasteNotFetched);
  clipboard().Restore(*saved);
  EXPECT_EQ(PastedElsewhere("text/plain"), "offered");
  EXPECT_TRUE(Eventually([&] { return PastedElsewhere("text/plain") == "earlier"; }));
  EXPECT_EQ(clipboard().Read().text, "earlier");
}

struct FetchCase {
  const char* name;
  bool watcherBeforeKey;    // a clipboard watcher fetches the fresh offer before the paste key
  bool receiverBeforeWait;  // the receiver fetches after the key, before the wait has begun
  SendResult result;
};

const FetchCase kFetches[] = {
    {"watcher before the key", true, false, SendResult::PasteNotFetched},
    {"receiver before the wait", false, true, SendResult::Delivered},
    {"watcher then receiver", true, true, SendResult::Delivered},
};

void PrintTo(const FetchCase& fetch, std::ostream* out) { *out << fetch.name; }

class FetchTest : public ClipboardTest, public ::testing::WithParamInterface<FetchCase> {};

// Only fetches after the paste key count, however quick: the earlier content, a picture here (a paste text's
// fetch cannot take it, so no late fetch ends a late restore), comes back at once after a counted one.
TEST_P(FetchTest, CountsFetchesFromThePasteKeyOn) {
  const FetchCase& fetch = GetParam();
  const std::string picture = "\x89PNG\r\n\x1a\n\0\0"s;
  clipboard().SetText("marker");
  const auto before = clipboard().ChangeCount();
  const auto copy = CopyElsewhere(picture, "image/png");
  ASSERT_TRUE(ReadsEventually("", before));
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText("offered");
  if (fetch.watcherBeforeKey) {
    EXPECT_EQ(PastedElsewhere("text/plain"), "offered");
  }
  clipboard().BeforePasteKey();
  if (fetch.receiverBeforeWait) {
    EXPECT_EQ(PastedElsewhere("text/plain"), "offered");
  }
  EXPECT_EQ(clipboard().WaitForPasteFetch(0), fetch.result);
  clipboard().Restore(*saved);
  // Not fetched in time: the late receiver still gets the paste text.
  if (fetch.result == SendResult::PasteNotFetched) {
    EXPECT_EQ(PastedElsewhere("text/plain"), "offered");
  }
  EXPECT_TRUE(Eventually([&] { return PastedElsewhere("image/png") == picture; }));
  EXPECT_EQ(clipboard().Read().text, "");
}

INSTANTIATE_TEST_SUITE_P(Fetches, FetchTest, ::testing::ValuesIn(kFetches),
                         [](const auto& info) { return CaseName(info.param.name); });

// A receiver that closes before it fetched the paste will fetch nothing late: the earlier content (a picture)
// comes back once it has gone, not at the late restore's bound, and nobody's fetch is needed for that.
TEST_F(ClipboardTest, AReceiverClosingBeforeItFetchedBringsTheEarlierContentBack) {
  const EarlierContent& picture = kEarlier[1];
  clipboard().SetText("marker");
  const auto before = clipboard().ChangeCount();
  const auto copy = CopyElsewhere(picture.bytes, picture.type);
  ASSERT_TRUE(ReadsEventually(picture.text, before));
  Receiver receiver = StartFoot("closing before the fetch");
  ASSERT_NE(receiver.window, 0u);
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText("offered");
  EXPECT_EQ(clipboard().WaitForPasteFetch(windows().GetWindowTask(receiver.window)), SendResult::PasteNotFetched);
  clipboard().Restore(*saved);
  receiver.process->Stop();
  // The formats on offer, listed without fetching any.
  EXPECT_TRUE(Eventually([&] { return TypesOffered() == picture.type + "\n"; })) << TypesOffered();
  EXPECT_EQ(PastedElsewhere(picture.type), picture.bytes);
}

TEST_F(ClipboardTest, ADeliveryWhileALateReceiverIsAwaitedSavesTheEarlierContent) {
  clipboard().SetText("earlier");
  auto saved = clipboard().Save();
  clipboard().OfferPasteText("first");
  EXPECT_EQ(clipboard().WaitForPasteFetch(0), SendResult::PasteNotFetched);
  clipboard().Restore(*saved);
  saved = clipboard().Save();
  clipboard().OfferPasteText("second");
  clipboard().Restore(*saved);
  EXPECT_EQ(PastedElsewhere("text/plain"), "earlier");
  EXPECT_EQ(clipboard().Read().text, "earlier");
}

struct OwnerCase {
  const char* name;
  std::map<std::string, std::string> answered;
  std::vector<std::string> stalled;
  ClipboardText read;  // what Read() gives once the owner has been read, as far as it answers
};

const OwnerCase kOwners[] = {
    {"text stalled", {}, {"text/plain;charset=utf-8", "image/png"}, {"", false}},
    {"other format stalled", {{"text/plain", "the text"}}, {"image/png"}, {"the text", false}},
    {"secret", {{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}, {}, {"hunter2", true}},
    {"hint stalled", {{"text/plain", "hunter2"}}, {"x-kde-passwordManagerHint"}, {"hunter2", true}},
};

void PrintTo(const OwnerCase& owner, std::ostream* out) { *out << owner.name; }

class OwnerTest : public ClipboardTest, public ::testing::WithParamInterface<OwnerCase> {};

// An owner that stalls holds up only its own transfer, for a bounded time; a secret is not put back after a
// paste, as RelayPad could not tell when its owner ends.
TEST_P(OwnerTest, ReadSavedAndRestoredAsFarAsItAnswers) {
  const OwnerCase& owner = GetParam();
  clipboard().SetText("marker");
  // The compositor holds it before the owner copies: else the marker, sent late, would take the owner's place.
  ASSERT_EQ(PastedElsewhere("text/plain"), "marker");
  const auto before = clipboard().ChangeCount();
  const TestClipboardOwner copy(sway().DisplayName(), owner.answered, owner.stalled);
  ASSERT_TRUE(Eventually([&] { return clipboard().ChangeCount() != before; }));
  EXPECT_EQ(clipboard().Read().text, owner.read.text);
  EXPECT_EQ(clipboard().Read().secret, owner.read.secret);
  const auto saved = clipboard().Save();
  clipboard().OfferPasteText("offered");
  EXPECT_EQ(PastedElsewhere("text/plain"), "offered");
  clipboard().Restore(*saved);
  const std::string back = owner.read.secret ? "" : owner.read.text;
  EXPECT_EQ(PastedElsewhere("text/plain"), back);
  EXPECT_EQ(clipboard().Read().text, back);
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnerTest, ::testing::ValuesIn(kOwners),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace relaypad::platform::wayland::test
