/*
 * Checks the history lists directly through the functions that add, trim and clear, without a
 * clipboard poll or a delivery in between. Most tests fill a list in order of age and compare it
 * from the newest entry down. The add functions enforce the limit as they go, while trimming
 * applies a new limit to a list that is already filled.
 */
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Histories.h"
#include "engine/Messages.h"

namespace relaypad::engine {
namespace {

using Texts = std::vector<std::string>;

class HistoriesTest : public EngineTest {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on and fails on
  // its own expectations.
  void Add(const Texts& texts, int capacity) {
    for (const std::string& text : texts) ASSERT_TRUE(AddHistoryEntry(desktop.forms, text, CoHistory(), capacity));
  }
};

struct AddCase {
  const char* name;
  int capacity;
  Texts added;     // in order
  Texts expected;  // newest first
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddHistoryEntryTest : public HistoriesTest, public ::testing::WithParamInterface<AddCase> {};

// Besides the order, the newest text must be the chosen entry and the one shown, also when it was
// a repeat that moved up. Each case needs at least one added text, because back() is taken from
// the list.
TEST_P(AddHistoryEntryTest, KeepsNewestFirstWithoutDuplicatesWithinTheCapacity) {
  Add(GetParam().added, GetParam().capacity);
  EXPECT_EQ(Entries(CoHistory()), GetParam().expected);
  EXPECT_EQ(CoHistory().ListIndex(), 0);
  EXPECT_EQ(CoHistory().Text(), GetParam().added.back());
}

// With a capacity of 3, adding "B" to C, B, A takes the old "B" out first, so there is room and
// "A" survives. Capacities of zero and below still keep one entry, and texts that differ in case
// or in a line break are separate entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddHistoryEntryTest,
    ::testing::Values(AddCase{"ThreeTexts", 8, {"A", "B", "C"}, {"C", "B", "A"}},
                      AddCase{"RepeatedTextMovesToTheTop", 8, {"A", "B", "C", "A"}, {"A", "C", "B"}},
                      AddCase{"FullListDropsTheOldest", 3, {"A", "B", "C", "D"}, {"D", "C", "B"}},
                      AddCase{"RepeatInAFullListDropsNothing", 3, {"A", "B", "C", "B"}, {"B", "C", "A"}},
                      AddCase{"CaseAndLineBreaksCount", 8, {"abc", "ABC", "abc\r\n"}, {"abc\r\n", "ABC", "abc"}},
                      AddCase{"EmptyTextIsAnEntry", 8, {"", "x", ""}, {"", "x"}},
                      AddCase{"CapacityZeroActsAsOne", 0, {"A", "B"}, {"B"}},
                      AddCase{"NegativeCapacityActsAsOne", -5, {"A", "B", "C"}, {"C"}},
                      AddCase{"CapacityOneKeepsTheNewest", 1, {"A", "B", "A"}, {"A"}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(HistoriesTest, CapacityAbove32WorksAsALargerLimit) {
  Texts added;
  // The texts "0" to "44" are 45 entries for 40 places, so the five oldest go and "5" is the last
  // one left.
  for (int i = 0; i < 45; ++i) added.push_back(std::to_string(i));
  Add(added, 40);
  EXPECT_EQ(CoHistory().ListCount(), 40);
  EXPECT_EQ(CoHistory().ListItem(0), "44");
  EXPECT_EQ(CoHistory().ListItem(39), "5");
}

TEST_F(HistoriesTest, TransferAndClipboardHistoriesUseTheirOwnCapacities) {
  state.options.HistoryNo = 2;
  state.options.ClipHistoryNo = 3;
  for (const char* text : {"a", "b", "c", "d"}) {
    AddTransferHistory(engine, text);
    AddClipHistory(engine, text);
  }
  EXPECT_EQ(Entries(CoHistory()), (Texts{"d", "c"}));
  EXPECT_EQ(Entries(CoClipHistory()), (Texts{"d", "c", "b"}));
}

TEST_F(HistoriesTest, RefusedTextIsReportedAndNotAdded) {
  Add({"old", "0123456789", "new"}, 8);
  // The capacity is lowered only after the filling, because otherwise the ten characters of the
  // middle entry would have been refused at the start.
  CoHistory().SetCapacity(5);
  EXPECT_FALSE(AddHistoryEntry(desktop.forms, "0123456789", CoHistory(), 8));
  EXPECT_EQ(Messages(), Texts{std::string(kTextTooLarge)});
  EXPECT_EQ(desktop.forms.BeepCount(), 1);
  // The equal entry was removed before the text was refused, and stays removed.
  EXPECT_EQ(Entries(CoHistory()), (Texts{"new", "old"}));
}

// Going from 8 entries to 3 drops "5" down to "1". A later limit of 8 has nothing to restore, and
// a limit of 0 still leaves the newest entry.
TEST_F(HistoriesTest, TrimmingRemovesTheOldestAndRaisingBringsNothingBack) {
  Add({"1", "2", "3", "4", "5", "6", "7", "8"}, 8);
  TrimHistory(CoHistory(), 3);
  EXPECT_EQ(Entries(CoHistory()), (Texts{"8", "7", "6"}));
  TrimHistory(CoHistory(), 8);
  EXPECT_EQ(Entries(CoHistory()), (Texts{"8", "7", "6"}));
  TrimHistory(CoHistory(), 0);
  EXPECT_EQ(Entries(CoHistory()), Texts{"8"});
}

TEST_F(HistoriesTest, ClearingTheTransferHistoryLeavesNothing) {
  Add({"X", "Y"}, 8);
  ClearTransferHistory(CoHistory());
  EXPECT_EQ(CoHistory().ListCount(), 0);
  EXPECT_EQ(CoHistory().Text(), "");
}

// Unlike the transfer history, this one is not emptied: the text on show stays as its single entry
// and stays chosen.
TEST_F(HistoriesTest, ClearingTheClipboardHistoryKeepsTheShownText) {
  for (const char* text : {"Z", "Y", "X"}) AddClipHistory(engine, text);
  ClearClipHistory(CoClipHistory());
  EXPECT_EQ(Entries(CoClipHistory()), Texts{"X"});
  EXPECT_EQ(CoClipHistory().ListIndex(), 0);
  EXPECT_EQ(CoClipHistory().Text(), "X");
}

TEST_F(HistoriesTest, ClearingAnOlderShownClipboardEntryKeepsThatOne) {
  for (const char* text : {"Z", "Y", "X"}) AddClipHistory(engine, text);
  // Index 2 is "Z", the oldest. Which entry survives depends on what is shown, not on age.
  CoClipHistory().Choose(2);
  ClearClipHistory(CoClipHistory());
  EXPECT_EQ(Entries(CoClipHistory()), Texts{"Z"});
}

// The text shown by an empty list is "", and keeping the shown text therefore creates an entry
// where there was none.
TEST_F(HistoriesTest, ClearingAnEmptyClipboardHistoryLeavesOneEmptyEntry) {
  ClearClipHistory(CoClipHistory());
  EXPECT_EQ(Entries(CoClipHistory()), Texts{""});
  EXPECT_EQ(CoClipHistory().ListIndex(), 0);
}

}  // namespace
}  // namespace relaypad::engine
