/*
 * Checks how the title in the target box leads to a window handle, how the box's list is refilled
 * from the open windows, and how the last active window's title gets into the box. The text of the
 * box links these: picking an entry, typing or taking a title changes it, and the search compares
 * it with the titles of visible windows, the upper one winning. A test therefore arranges windows
 * and text before it searches; a result of 0 means no match.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/TargetWindow.h"

namespace relaypad::engine {
namespace {

using TargetWindowTest = EngineTest;

// Compared plainly, the empty text would equal the empty title, so the search has to treat an
// empty target as no target.
TEST_F(TargetWindowTest, EmptyTargetTitleFindsNothingEvenBesideAnUntitledWindow) {
  AddWindow("");
  EXPECT_EQ(FindTargetWindow(engine), 0u);
}

TEST_F(TargetWindowTest, TheUpperOfTwoEqualTitlesIsFoundUntilItIsLowered) {
  const platform::WindowHandle lower = AddWindow("editor");
  // A window added later lies above the earlier ones, which makes this one the upper.
  const platform::WindowHandle upper = AddWindow("editor");
  CoAppList().SetText("editor");
  EXPECT_EQ(FindTargetWindow(engine), upper);
  windows.Lower(upper);
  EXPECT_EQ(FindTargetWindow(engine), lower);
}

TEST_F(TargetWindowTest, MinimizedWindowIsFoundHiddenOneIsNot) {
  const platform::WindowHandle minimized = windows.AddWindow({.title = "minimized", .minimized = true});
  windows.AddWindow({.title = "hidden", .visible = false});
  CoAppList().SetText("minimized");
  EXPECT_EQ(FindTargetWindow(engine), minimized);
  CoAppList().SetText("hidden");
  EXPECT_EQ(FindTargetWindow(engine), 0u);
}

// The hidden window lies on top and its title matches; the search has to go on below it rather
// than stop at the first equal title.
TEST_F(TargetWindowTest, HiddenWindowAboveDoesNotShadowAVisibleOneBelow) {
  const platform::WindowHandle visible = AddWindow("editor");
  windows.AddWindow({.title = "editor", .visible = false});
  CoAppList().SetText("editor");
  EXPECT_EQ(FindTargetWindow(engine), visible);
}

// GoogleTest builds the test name from the name field, so it has to be unique and free of blanks
// and punctuation.
struct TitleCase {
  const char* name;
  std::string title;
  std::string target;
  bool found;
};

// GoogleTest finds this function by its name and prints the case with it when a test fails.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleComparisonTest : public EngineTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleComparisonTest, IsExactAndCaseSensitive) {
  const platform::WindowHandle window = AddWindow(GetParam().title);
  CoAppList().SetText(GetParam().target);
  EXPECT_EQ(FindTargetWindow(engine), GetParam().found ? window : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleComparisonTest,
    ::testing::Values(TitleCase{"Equal", "Editor - notes.txt", "Editor - notes.txt", true},
                      TitleCase{"CaseDiffers", "Editor", "editor", false},
                      TitleCase{"TargetIsAPrefix", "Editor - notes.txt", "Editor", false},
                      TitleCase{"TitleIsAPrefix", "Editor", "Editor - notes.txt", false},
                      TitleCase{"BracketsAreNoPattern", "Editor - [notes.txt]", "Editor - [notes.txt]", true},
                      TitleCase{"WildcardIsNoPattern", "Editor", "Edit*", false},
                      TitleCase{"Japanese", "メモ帳 - 無題", "メモ帳 - 無題", true},
                      TitleCase{"TrailingBlankCounts", "Editor", "Editor ", false}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(TargetWindowTest, HandlesBeyondSixteenBitsAreFound) {
  const platform::WindowHandle window = AddWindow("editor");
  // Without this check the test would still pass, and prove nothing, if the simulation handed out
  // small handles.
  ASSERT_GT(window, 0xFFFFu);
  CoAppList().SetText("editor");
  EXPECT_EQ(FindTargetWindow(engine), window);
}

TEST_F(TargetWindowTest, VanishedWindowIsNotFound) {
  const platform::WindowHandle window = AddWindow("editor");
  windows.CloseWindow(window);
  CoAppList().SetText("editor");
  EXPECT_EQ(FindTargetWindow(engine), 0u);
}

TEST_F(TargetWindowTest, RenamedWindowIsNoLongerFoundByItsOldTitle) {
  const platform::WindowHandle window = AddWindow("old");
  CoAppList().SetText("old");
  windows.SetTitle(window, "new");
  EXPECT_EQ(FindTargetWindow(engine), 0u);
}

TEST_F(TargetWindowTest, RelayPadsOwnFrameIsACandidateAndCanBeFound) {
  RefreshTargetList(engine);
  EXPECT_EQ(Entries(CoAppList()), std::vector<std::string>{"RelayPad"});
  CoAppList().SetText("RelayPad");
  EXPECT_EQ(FindTargetWindow(engine), Frame());
}

TEST_F(TargetWindowTest, ListHoldsVisibleTitledWindowsSortedWithEqualTitlesTwice) {
  AddWindow("zeta");
  AddWindow("alpha");
  AddWindow("");
  windows.AddWindow({.title = "hidden", .visible = false});
  windows.AddWindow({.title = "minimized", .minimized = true});
  AddWindow("alpha");
  const platform::WindowHandle closed = AddWindow("closed");
  windows.CloseWindow(closed);
  RefreshTargetList(engine);
  // By plain byte order "RelayPad" would come first, as a capital R sorts before the small
  // letters.
  EXPECT_EQ(Entries(CoAppList()), (std::vector<std::string>{"alpha", "alpha", "minimized", "RelayPad", "zeta"}))
      << "sorted without regard to case";
}

TEST_F(TargetWindowTest, TitleLongerThan255BytesPickedFromTheListFindsItsWindow) {
  std::string title(200, 'a');
  // The title has 200 + 40 * 3 = 320 bytes in UTF-8. The list cuts it at 255, counting two bytes
  // for each of these characters: 200 + 27 * 2 = 254 fits, a 28th would make 256. The search must
  // therefore match the cut text with the full title.
  for (int i = 0; i < 40; ++i) title += "語";
  const platform::WindowHandle window = AddWindow(title);
  AddWindow("other");
  RefreshTargetList(engine);  // aaa..., other, RelayPad
  CoAppList().Choose(0);
  EXPECT_EQ(CoAppList().Text().size(), 200u + 3u * 27u);  // 200 bytes, then 27 double-byte characters
  EXPECT_EQ(FindTargetWindow(engine), window);
}

TEST_F(TargetWindowTest, RefillRestoresTheIndexNotTheTitle) {
  AddWindow("b");
  AddWindow("c");
  RefreshTargetList(engine);  // b, c, RelayPad
  CoAppList().Choose(0);
  ASSERT_EQ(CoAppList().Text(), "b");
  // The new title sorts to the front and pushes "b" to index 1, so the kept index 0 now names a
  // different window as the target.
  AddWindow("a");
  RefreshTargetList(engine);  // a, b, c, RelayPad
  EXPECT_EQ(CoAppList().ListIndex(), 0);
  EXPECT_EQ(CoAppList().Text(), "a");
}

TEST_F(TargetWindowTest, RefillWithFewerEntriesSelectsNothing) {
  const platform::WindowHandle b = AddWindow("b");
  const platform::WindowHandle c = AddWindow("c");
  RefreshTargetList(engine);
  // Index 2 is RelayPad's own entry. It survives the refill at index 0, yet the selection goes by
  // index, and 2 lies beyond the one entry left.
  CoAppList().Choose(2);
  windows.CloseWindow(b);
  windows.CloseWindow(c);
  RefreshTargetList(engine);
  EXPECT_EQ(Entries(CoAppList()), std::vector<std::string>{"RelayPad"});
  EXPECT_EQ(CoAppList().ListIndex(), -1);
}

TEST_F(TargetWindowTest, TypedTitleSurvivesTheRefill) {
  AddWindow("editor");
  CoAppList().SetText("typed by hand");
  RefreshTargetList(engine);
  EXPECT_EQ(CoAppList().Text(), "typed by hand");
  EXPECT_EQ(CoAppList().ListIndex(), -1);
  EXPECT_EQ(CoAppList().ListCount(), 2);
}

class TakeLastWindowTest : public EngineTest {
 protected:
  TakeLastWindowTest() {
    state.options.TransWnd = true;
    editor = AddWindow("editor");
    state.LastActiveWindow = editor;
    CoAppList().SetText("before");
    RefreshTargetList(engine);
    // Set again after the refill, so that the starting text does not depend on what a refill does
    // with it.
    CoAppList().SetText("before");
  }
  platform::WindowHandle editor = 0;
};

TEST_F(TakeLastWindowTest, TakesTheTitleAndLeavesTheListAlone) {
  const std::vector<std::string> entries = Entries(CoAppList());
  TakeLastWindowAsTarget(engine);
  EXPECT_EQ(CoAppList().Text(), "editor");
  EXPECT_EQ(Entries(CoAppList()), entries);
}

TEST_F(TakeLastWindowTest, LeavesTheTargetWhenItCannot) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"TransWndOff", [&] { state.options.TransWnd = false; }},
      {"NoLastWindow", [&] { state.LastActiveWindow = 0; }},
      {"LastWindowUntitled", [&] { windows.SetTitle(editor, ""); }},
      {"LastWindowClosed", [&] { windows.CloseWindow(editor); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These two lines undo what the first two cases change. A closed window cannot be brought
    // back, so that case has to stay last.
    state.options.TransWnd = true;
    state.LastActiveWindow = editor;
    c.arrange();
    TakeLastWindowAsTarget(engine);
    EXPECT_EQ(CoAppList().Text(), "before");
  }
}

// One call has to do all three; the setup's LastActiveWindow and TransWnd supply what taking the
// title needs.
TEST_F(TakeLastWindowTest, FocusEditBoxActivatesRelayPadFocusesTheEditBoxAndTakesTheTarget) {
  windows.Activate(editor);
  FocusEditBox(engine);
  EXPECT_EQ(windows.GetActiveWindow(), Frame());
  EXPECT_TRUE(TxClip().HasFocus());
  EXPECT_EQ(CoAppList().Text(), "editor");
}

}  // namespace
}  // namespace relaypad::engine
