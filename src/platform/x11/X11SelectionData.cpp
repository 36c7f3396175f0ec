#include "platform/x11/X11SelectionData.h"

namespace relaypad::platform::x11 {

std::size_t SelectionData::ItemSize() const {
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
  const SelectionData shape{None, format};
  return std::string(reinterpret_cast<const char*>(items), count * shape.ItemSize());
}

std::vector<Atom> AtomsOf(const SelectionData& data) {
  if (data.format != 32) return {};
  std::vector<Atom> atoms(data.ItemCount());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    long value = 0;
    data.bytes->copy(reinterpret_cast<char*>(&value), sizeof value, i * sizeof value);
    atoms[i] = static_cast<Atom>(value);
  }
  return atoms;
}

SelectionData LongsData(Atom type, const std::vector<long>& values) {
  return {type, 32,
          std::make_shared<const std::string>(reinterpret_cast<const char*>(values.data()),
                                              values.size() * sizeof(long))};
}

}  // namespace relaypad::platform::x11
