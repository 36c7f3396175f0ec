// Text in the selection formats: what RelayPad serves for a text, and how a served text is read.
#pragma once

#include "platform/x11/X11SelectionAtoms.h"
#include "platform/x11/X11SelectionData.h"

#include "platform/x11/X11Lib.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relaypad::platform::x11 {

// The targets RelayPad serves for a UTF-8 text: UTF-8 under its names, and Latin-1 as STRING ("?" for the rest).
SelectionContent TextContent(std::string utf8, const X11SelectionAtoms& atoms);
// The text of a text target's data as well-formed UTF-8, decoded by the type the owner gave it.
std::string DecodeText(Display* display, const X11SelectionAtoms& atoms, const SelectionData& data);

// The targets of a TARGETS answer in the order a save fetches them, each once and without the meta targets: the
// text targets by preference, the password manager's hint, then the rest in the owner's order.
std::vector<Atom> SaveOrder(const std::vector<unsigned long>& offered, const X11SelectionAtoms& atoms);
// The data of `target` when it is by definition a conversion of a UTF-8 text already fetched, so it needs no
// fetch of its own: UTF-8 under its other names, TEXT (the owner picks its encoding), and STRING when the text is
// all Latin-1. Anything else, COMPOUND_TEXT included, is fetched as the owner serves it.
std::optional<SelectionData> ConversionOfFetchedText(Atom target, const SelectionContent& fetched,
                                                     const X11SelectionAtoms& atoms);

}  // namespace relaypad::platform::x11
