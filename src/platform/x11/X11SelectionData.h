// What a selection holds, target by target, as it travels through window properties.
#pragma once

#include "platform/x11/X11Lib.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace relaypad::platform::x11 {

// The bytes an item of a property of `format` (8, 16 or 32) takes in Xlib's client form.
std::size_t ItemSizeOf(int format);

// One target's property: its type, its format (8, 16 or 32 bits an item) and its items in Xlib's client form,
// where a 16-bit item is a short and a 32-bit item a long. Kept as received, so serving it again is exact.
struct SelectionData {
  Atom type = None;
  int format = 8;
  std::shared_ptr<const std::string> bytes = std::make_shared<const std::string>();

  std::size_t ItemSize() const { return ItemSizeOf(format); }
  std::size_t ItemCount() const { return bytes->size() / ItemSize(); }
  // The size on the wire, as an INCR transfer announces it.
  std::size_t WireSize() const { return ItemCount() * static_cast<std::size_t>(format / 8); }
};

// Everything one owner of a selection offers, in the order of its targets.
using SelectionContent = std::vector<std::pair<Atom, SelectionData>>;

// The client-form bytes of `count` items of `format` starting at `items`, as XGetWindowProperty returns them.
std::string ClientFormBytes(const unsigned char* items, unsigned long count, int format);
// The items of a 32-bit property (the atoms of TARGETS, the size INCR announces); empty for another format.
std::vector<unsigned long> LongsOf(const SelectionData& data);
// A list of 32-bit items (atoms, a timestamp) as property data of `type`.
SelectionData LongsData(Atom type, const std::vector<long>& values);

}  // namespace relaypad::platform::x11
