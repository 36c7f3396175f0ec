/*
 * Fills the atom table in one go and sorts targets into kinds. The predefined atoms come from
 * Xatom.h as constants; the others are interned together and dealt out to the fields by position.
 */
#include "platform/x11/X11SelectionAtoms.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace relaypad::platform::x11 {

X11SelectionAtoms::X11SelectionAtoms(Display* display)
    : primary(XA_PRIMARY), string(XA_STRING), atom(XA_ATOM), integer(XA_INTEGER) {
  // The order is the contract: the first 14 names match the field list below one for one, the last
  // 4 the fetch properties. A name added or moved here must be added or moved there too.
  const char* names[] = {"CLIPBOARD",
                         "TARGETS",
                         "MULTIPLE",
                         "TIMESTAMP",
                         "DELETE",
                         "INSERT_SELECTION",
                         "SAVE_TARGETS",
                         "CLIPBOARD_MANAGER",
                         "INCR",
                         "UTF8_STRING",
                         "TEXT",
                         "COMPOUND_TEXT",
                         "text/plain;charset=utf-8",
                         "x-kde-passwordManagerHint",
                         "RELAYPAD_FETCH_0",
                         "RELAYPAD_FETCH_1",
                         "RELAYPAD_FETCH_2",
                         "RELAYPAD_FETCH_3"};
  constexpr int kCount = sizeof(names) / sizeof(names[0]);
  Atom interned[kCount] = {};
  // One call for all names spares a round trip for each. False creates the atoms that do not exist
  // yet.
  XInternAtoms(display, const_cast<char**>(names), kCount, False, interned);
  Atom* next = interned;
  for (Atom* field :
       {&clipboard, &targets, &multiple, &timestamp, &deleteTarget, &insertSelection, &saveTargets,
        &clipboardManager, &incr, &utf8String, &text, &compoundText, &textPlainUtf8, &passwordManagerHint}) {
    *field = *next++;
  }
  // `next` now stands at the fifteenth atom, the first of the fetch properties.
  for (Atom& property : fetchProperties) property = *next++;
}

bool X11SelectionAtoms::IsMetaTarget(Atom target) const {
  return target == targets || target == multiple || target == timestamp || target == deleteTarget ||
         target == insertSelection || target == saveTargets;
}

bool X11SelectionAtoms::IsTextTarget(Atom target) const {
  const auto texts = TextTargetsByPreference();
  return std::find(texts.begin(), texts.end(), target) != texts.end();
}

}  // namespace relaypad::platform::x11
