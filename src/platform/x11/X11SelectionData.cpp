/*
 * Converts between property items and the byte strings that carry them. Sizes follow Xlib's client
 * form, not the wire: where a long has 8 bytes, three 32-bit items take 24 bytes here and 12 on
 * the wire.
 */
#include "platform/x11/X11SelectionData.h"

namespace relaypad::platform::x11 {

std::size_t ItemSizeOf(int format) {
  switch (format) {
    case 16:
      return sizeof(short);
    case 32:
      return sizeof(long);
    default:
      return 1;
  }
}

std::string ClientFormBytes(const unsigned char* items, unsigned long count, int format) {
  return std::string(reinterpret_cast<const char*>(items), count * ItemSizeOf(format));
}

std::vector<unsigned long> LongsOf(const SelectionData& data) {
  if (data.format != 32) return {};
  // ItemCount rounds down, so trailing bytes that do not fill an item are left out of the copy.
  std::vector<unsigned long> values(data.ItemCount());
  data.bytes->copy(reinterpret_cast<char*>(values.data()), values.size() * sizeof(unsigned long));
  return values;
}

SelectionData LongsData(Atom type, const std::vector<long>& values) {
  return {type, 32,
          std::make_shared<const std::string>(reinterpret_cast<const char*>(values.data()),
                                              values.size() * sizeof(long))};
}

}  // namespace relaypad::platform::x11
