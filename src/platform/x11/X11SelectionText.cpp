/*
 * Converts between UTF-8 and the encodings other X programs offer or ask for, and decides the
 * order in which offered targets are fetched. Going out, TextContent() builds the entries from one
 * text and shares a buffer where the bytes agree; coming in, DecodeText() picks a decoder by the
 * data's type. ConversionOfFetchedText() derives an entry from data already held, and declines
 * where characters would be lost. Nothing here keeps state between calls.
 */
#include "platform/x11/X11SelectionText.h"

#include "platform/Utf8.h"
#include "platform/Utf8Step.h"
#include "platform/x11/X11Owned.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace relaypad::platform::x11 {

namespace {

// Each character's code point in turn, an ill-formed sequence as U+FFFD; stops when visit returns false. The code
// points of a text of megabytes are not held all at once.
template <typename Visit>
bool EveryCodePoint(std::string_view utf8, Visit visit) {
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8Step(utf8, at);
    if (!visit(step.codePoint)) return false;
    // The step must cover at least one byte, or the loop would never end.
    at += step.length;
  }
  return true;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  EveryCodePoint(utf8, [&](char32_t codePoint) {
    // One byte comes out per code point, so C3 A9 E2 82 AC, which is U+00E9 and U+20AC, becomes E9
    // 3F.
    latin1.push_back(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
    return true;
  });
  return latin1;
}

bool IsAscii(std::string_view text) {
  // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison without
  // the cast.
  return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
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
  // Negative results are errors; a positive one counts characters that could not be converted, and
  // the list is still usable then.
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || list == nullptr) return {};
  const XOwned<char*, XFreeStringList> owned(list);
  std::string utf8;
  for (int i = 0; i < count; ++i) utf8 += list[i];
  return SanitizeUtf8(utf8);
}

bool IsLatin1(std::string_view utf8) {
  return EveryCodePoint(utf8, [](char32_t c) { return c <= 0xFF; });
}

}  // namespace

SelectionContent TextContent(std::string utf8, const X11SelectionAtoms& atoms) {
  const auto shared =
      std::make_shared<const std::string>(IsValidUtf8(utf8) ? std::move(utf8) : SanitizeUtf8(utf8));
  // ASCII reads the same in Latin-1: one buffer serves both.
  const auto latin1 = IsAscii(*shared) ? shared : std::make_shared<const std::string>(Utf8ToLatin1(*shared));
  // TEXT names no encoding, so its entry carries the UTF-8 type to tell the requestor what it
  // received.
  return {{atoms.utf8String, {atoms.utf8String, 8, shared}},
          {atoms.textPlainUtf8, {atoms.textPlainUtf8, 8, shared}},
          {atoms.text, {atoms.utf8String, 8, shared}},
          {atoms.string, {atoms.string, 8, latin1}}};
}

std::string DecodeText(Display* display, const X11SelectionAtoms& atoms, const SelectionData& data) {
  if (data.format != 8) return {};
  if (data.type == atoms.string) return Latin1ToUtf8(*data.bytes);
  if (data.type == atoms.compoundText) return CompoundTextToUtf8(display, data);
  // Data of any other type is read as UTF-8, with ill-formed input repaired instead of refused.
  return SanitizeUtf8(*data.bytes);
}

std::vector<Atom> SaveOrder(const std::vector<unsigned long>& offered, const X11SelectionAtoms& atoms) {
  // An owner may list a great many targets, and some more than once: sorting finds each one's first listing
  // with two allocations in all, where a set would take one per target.
  std::vector<std::pair<Atom, std::size_t>> listed;
  listed.reserve(offered.size());
  for (std::size_t i = 0; i < offered.size(); ++i) listed.emplace_back(static_cast<Atom>(offered[i]), i);
  // Pairs sort by atom, then by position, so unique() keeps the first listing: 7, 5, 7 becomes
  // (5,1), (7,0), (7,2), then (5,1), (7,0), and the later sort by position gives 7, 5.
  std::sort(listed.begin(), listed.end());
  const auto sameTarget = [](const auto& a, const auto& b) { return a.first == b.first; };
  listed.erase(std::unique(listed.begin(), listed.end(), sameTarget), listed.end());
  const auto isListed = [&](Atom target) {
    // Position 0 sorts no later than any entry of the target, so the search lands on that entry if
    // there is one.
    const auto at = std::lower_bound(listed.begin(), listed.end(), std::pair{target, std::size_t{0}});
    return at != listed.end() && at->first == target;
  };
  std::vector<Atom> order;
  for (const Atom target : atoms.TextTargetsByPreference()) {
    if (isListed(target)) order.push_back(target);
  }
  if (isListed(atoms.passwordManagerHint)) order.push_back(atoms.passwordManagerHint);
  // This puts the list back in the owner's order, so isListed(), which needs it sorted by atom,
  // must not be called from here on.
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
  // Both the target and the type must say UTF-8, since an owner may answer a UTF-8 target with
  // data of another type.
  const auto source = std::find_if(fetched.begin(), fetched.end(), [&](const auto& entry) {
    const SelectionData& data = entry.second;
    return (entry.first == atoms.utf8String || entry.first == atoms.textPlainUtf8) && data.format == 8 &&
           (data.type == atoms.utf8String || data.type == atoms.textPlainUtf8);
  });
  if (source == fetched.end()) return std::nullopt;
  const SelectionData& utf8 = source->second;
  // Only well-formed UTF-8 converts unambiguously.
  if (!IsValidUtf8(*utf8.bytes)) return std::nullopt;
  if (target == atoms.string) {
    if (IsAscii(*utf8.bytes)) return SelectionData{atoms.string, 8, utf8.bytes};
    // TextContent() puts "?" for characters outside Latin-1, but here such a text gives nullopt,
    // so no lossy copy stands in for the owner's data.
    if (!IsLatin1(*utf8.bytes)) return std::nullopt;
    return SelectionData{atoms.string, 8, std::make_shared<const std::string>(Utf8ToLatin1(*utf8.bytes))};
  }
  return SelectionData{target == atoms.text ? atoms.utf8String : target, 8, utf8.bytes};
}

}  // namespace relaypad::platform::x11
