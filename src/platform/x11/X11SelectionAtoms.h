// The atoms the clipboard connection speaks, interned once per connection.
#pragma once

#include "platform/x11/X11Lib.h"

#include <array>

namespace relaypad::platform::x11 {

struct X11SelectionAtoms {
  explicit X11SelectionAtoms(Display* display);

  Atom clipboard = None;
  Atom primary = None;
  Atom targets = None;
  Atom multiple = None;
  Atom timestamp = None;
  Atom deleteTarget = None;
  Atom insertSelection = None;
  Atom saveTargets = None;
  Atom clipboardManager = None;
  Atom incr = None;
  Atom utf8String = None;
  Atom string = None;
  Atom text = None;
  Atom compoundText = None;
  Atom textPlainUtf8 = None;
  Atom passwordManagerHint = None;
  Atom atom = None;
  Atom integer = None;
  // Fetches take turns on these, so a late answer to a fetch that gave up cannot mix into the next one.
  std::array<Atom, 4> fetchProperties{};

  // Targets that describe a selection rather than hold its content.
  bool IsMetaTarget(Atom target) const;
  // Targets whose data is the selection's text, the richest first.
  std::array<Atom, 5> TextTargetsByPreference() const {
    return {utf8String, textPlainUtf8, compoundText, string, text};
  }
  bool IsTextTarget(Atom target) const;
};

}  // namespace relaypad::platform::x11
