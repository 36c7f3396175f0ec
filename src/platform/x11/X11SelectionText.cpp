#include "platform/x11/X11SelectionText.h"

#include "platform/Utf8.h"
#include "platform/x11/X11Owned.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace relaypad::platform::x11 {

namespace {

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (const char32_t codePoint : DecodeUtf8(utf8))
    latin1.push_back(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
  return latin1;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char byte : latin1) AppendUtf8(utf8, static_cast<unsigned char>(byte));
  return utf8;
}

std::string CompoundTextToUtf8(Display* display, const SelectionData& data) {
  XTextProperty property{reinterpret_cast<unsigned char*>(const_cast<char*>(data.bytes->data())), data.type, 8,
                         data.bytes->size()};
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || list == nullptr) return {};
  const XOwned<char*, XFreeStringList> owned(list);
  std::string utf8;
  for (int i = 0; i < count; ++i) utf8 += list[i];
  return SanitizeUtf8(utf8);
}

bool IsLatin1(std::string_view utf8) {
  const std::u32string codePoints = DecodeUtf8(utf8);
  return std::all_of(codePoints.begin(), codePoints.end(), [](char32_t c) { return c <= 0xFF; });
}

}  // namespace

SelectionContent TextContent(std::string_view utf8, const X11SelectionAtoms& atoms) {
  const auto shared = std::make_shared<const std::string>(SanitizeUtf8(utf8));
  const auto latin1 = std::make_shared<const std::string>(Utf8ToLatin1(*shared));
  return {{atoms.utf8String, {atoms.utf8String, 8, shared}},
          {atoms.textPlainUtf8, {atoms.textPlainUtf8, 8, shared}},
          {atoms.text, {atoms.utf8String, 8, shared}},
          {atoms.string, {atoms.string, 8, latin1}}};
}

std::string DecodeText(Display* display, const X11SelectionAtoms& atoms, const SelectionData& data) {
  if (data.format != 8) return {};
  if (data.type == atoms.string) return Latin1ToUtf8(*data.bytes);
  if (data.type == atoms.compoundText) return CompoundTextToUtf8(display, data);
  return SanitizeUtf8(*data.bytes);
}

std::vector<Atom> SaveOrder(const std::vector<unsigned long>& offered, const X11SelectionAtoms& atoms) {
  // An owner may list a great many targets, and some more than once: sorting finds each one's first listing
  // with two allocations in all, where a set would take one per target.
  std::vector<std::pair<Atom, std::size_t>> listed;
  listed.reserve(offered.size());
  for (std::size_t i = 0; i < offered.size(); ++i) listed.emplace_back(static_cast<Atom>(offered[i]), i);
  std::sort(listed.begin(), listed.end());
  const auto sameTarget = [](const auto& a, const auto& b) { return a.first == b.first; };
  listed.erase(std::unique(listed.begin(), listed.end(), sameTarget), listed.end());
  const auto isListed = [&](Atom target) {
    const auto at = std::lower_bound(listed.begin(), listed.end(), std::pair{target, std::size_t{0}});
    return at != listed.end() && at->first == target;
  };
  std::vector<Atom> order;
  for (const Atom target : atoms.TextTargetsByPreference()) {
    if (isListed(target)) order.push_back(target);
  }
  if (isListed(atoms.passwordManagerHint)) order.push_back(atoms.passwordManagerHint);
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [target, index] : listed) {
    const bool first = atoms.IsTextTarget(target) || target == atoms.passwordManagerHint;
    if (target != None && !first && !atoms.IsMetaTarget(target)) order.push_back(target);
  }
  return order;
}

std::optional<SelectionData> ConversionOfFetchedText(Atom target, const SelectionContent& fetched,
                                                     const X11SelectionAtoms& atoms) {
  if (target != atoms.utf8String && target != atoms.textPlainUtf8 && target != atoms.text &&
      target != atoms.string)
    return std::nullopt;
  const auto source = std::find_if(fetched.begin(), fetched.end(), [&](const auto& entry) {
    const SelectionData& data = entry.second;
    return (entry.first == atoms.utf8String || entry.first == atoms.textPlainUtf8) && data.format == 8 &&
           (data.type == atoms.utf8String || data.type == atoms.textPlainUtf8);
  });
  if (source == fetched.end()) return std::nullopt;
  const SelectionData& utf8 = source->second;
  // Only well-formed UTF-8 converts unambiguously.
  if (SanitizeUtf8(*utf8.bytes) != *utf8.bytes) return std::nullopt;
  if (target == atoms.string) {
    if (!IsLatin1(*utf8.bytes)) return std::nullopt;
    return SelectionData{atoms.string, 8, std::make_shared<const std::string>(Utf8ToLatin1(*utf8.bytes))};
  }
  return SelectionData{target == atoms.text ? atoms.utf8String : target, 8, utf8.bytes};
}

}  // namespace relaypad::platform::x11
