#include "platform/win32/WideText.h"

#include <limits>

#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {
namespace {

// The conversions take int lengths; a text beyond them is not one any control or the clipboard could hold.
void CheckLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4)) throw TextTooLarge();
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  CheckLength(utf8.size());
  const std::string valid = SanitizeUtf8(utf8);
  const int size = static_cast<int>(valid.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, valid.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, valid.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  CheckLength(utf16.size());
  // By hand rather than WideCharToMultiByte, whose treatment of lone surrogates differs between versions.
  std::string utf8;
  utf8.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
    } else {
      AppendUtf8(utf8, unit);  // a lone surrogate becomes U+FFFD
    }
  }
  return utf8;
}

}  // namespace relaypad::platform::win32
