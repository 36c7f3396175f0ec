// The order of a sorted list: the one order every forms backend keeps its sorted combo boxes in.
//
// Texts compare character by character with the letters' case ignored (SmallLetter), as the desktop's list
// controls compare entries; texts equal but for case then go by their characters, so that the order never
// depends on the order of insertion. Other characters go by code point: kana in their syllabary's order.
#pragma once

#include <string_view>

namespace relaypad::platform {

// Whether `a` comes before `b` in a sorted list.
bool ListOrderBefore(std::string_view a, std::string_view b);

// Where a sorted list of `count` entries (`entryAt(i)` gives one as UTF-8) takes `text`: after every entry
// that does not come after it.
template <typename EntryAt>
int SortedPlace(int count, EntryAt entryAt, std::string_view text) {
  int low = 0;
  int high = count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (ListOrderBefore(text, entryAt(middle))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace relaypad::platform
