/*
 * Both readers go through one checked read that accepts a property only in the type and format
 * asked for, then copy its items out, so the caller never holds Xlib's buffer.
 */
#include "platform/x11/X11Properties.h"

#include <X11/Xatom.h>

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Owned.h"

namespace relaypad::platform::x11 {
namespace {

// Far above any title or window list; the server cuts a longer property there.
constexpr long kMaxLongs = 1 << 18;

struct PropertyData {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XOwned<unsigned char> data;
};

bool Read(Display* display, Window window, Atom property, Atom type, int format, PropertyData& out) {
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units whatever the format, so a read ends at 262144 * 4 bytes, 1 MiB.
  const int status = XGetWindowProperty(display, window, property, 0, kMaxLongs, False, type, &out.type,
                                        &out.format, &out.count, &bytesAfter, &data);
  out.data.reset(data);
  // A missing property comes back with type None and format 0. An empty one still has a buffer, so
  // it reads as an empty result and not as nullopt.
  return status == Success && out.type == type && out.format == format && out.data != nullptr;
}

}  // namespace

std::optional<std::vector<unsigned long>> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  PropertyData property_data;
  if (!Read(display, window, property, type, 32, property_data)) return std::nullopt;
  // Xlib hands out format-32 items as longs, even where a long has 64 bits.
  const auto* items = reinterpret_cast<const unsigned long*>(property_data.data.get());
  return std::vector<unsigned long>(items, items + property_data.count);
}

std::optional<std::string> ReadBytes(Display* display, Window window, Atom property, Atom type) {
  PropertyData property_data;
  if (!Read(display, window, property, type, 8, property_data)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(property_data.data.get()), property_data.count);
}

}  // namespace relaypad::platform::x11
