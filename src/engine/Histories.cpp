/*
 * Keeps both histories directly in their list fields, with index 0 as the newest entry.
 * AddTransferHistory and AddClipHistory only choose the field and its capacity for
 * AddHistoryEntry, which makes room before it inserts.
 */
#include "engine/Histories.h"

#include <algorithm>
#include <string>

#include "engine/Messages.h"

namespace relaypad::engine {
namespace {

// A hand-edited settings file may hold a capacity below 1; such a list still keeps its newest entry.
int UsableCapacity(int capacity) { return std::max(capacity, 1); }

}  // namespace

bool AddHistoryEntry(platform::Forms& forms, std::string_view text, platform::Control& list, int capacity) {
  capacity = UsableCapacity(capacity);
  int n = list.ListCount();
  for (int i = 0; i < n; ++i) {
    if (list.ListItem(i) == text) {
      list.RemoveItem(i);
      --n;
      break;
    }
  }
  // With capacity 3 and three unequal entries, index 2 goes and the insert makes three again; had
  // an equal entry been removed above, n would be 2 and nothing more is dropped.
  if (n >= capacity) list.RemoveItem(capacity - 1);
  try {
    list.AddItem(text, 0);
  } catch (const platform::TextTooLarge&) {
    ReportFailure(forms, kTextTooLarge);
    return false;
  }
  list.SetListIndex(0);
  return true;
}

bool AddTransferHistory(Engine& engine, std::string_view text) {
  return AddHistoryEntry(engine.platform.forms, text, engine.fields.CoHistory, engine.state.options.HistoryNo);
}

bool AddClipHistory(Engine& engine, std::string_view text) {
  return AddHistoryEntry(engine.platform.forms, text, engine.fields.CoClipHistory,
                         engine.state.options.ClipHistoryNo);
}

void TrimHistory(platform::Control& list, int capacity) {
  capacity = UsableCapacity(capacity);
  // Later entries move up into index `capacity`, so five entries with capacity 3 lose index 3
  // twice.
  for (int n = list.ListCount(); n > capacity; --n) list.RemoveItem(capacity);
}

void ClearTransferHistory(platform::Control& list) { list.ClearList(); }

void ClearClipHistory(platform::Control& list) {
  const std::string shown = list.Text();
  list.ClearList();
  list.AddItem(shown, 0);
  list.SetListIndex(0);
}

}  // namespace relaypad::engine
