/*
 * Copies bytes and UTF-16 text into and out of global memory blocks, the form in which the
 * clipboard holds data. The readers copy before unlocking, so their results outlive the block.
 */
#include "platform/win32/ClipboardData.h"

#include <cstring>

namespace relaypad::platform::win32 {

HGLOBAL GlobalCopy(std::string_view bytes) {
  // Clipboard data must be movable. Empty input still takes one byte, since a movable block of
  // size 0 cannot be locked. The caller owns the block returned.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
  if (block == nullptr) return nullptr;
  void* memory = GlobalLock(block);
  if (memory == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  if (!bytes.empty()) std::memcpy(memory, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::optional<std::string> GlobalBytes(HANDLE handle) {
  if (handle == nullptr) return std::nullopt;
  const SIZE_T size = GlobalSize(handle);
  const void* memory = size > 0 ? GlobalLock(handle) : nullptr;
  if (memory == nullptr) return std::nullopt;
  // GlobalSize may exceed the size asked for, so extra bytes can follow the data.
  std::string bytes(static_cast<const char*>(memory), size);
  GlobalUnlock(handle);
  return bytes;
}

std::wstring GlobalText(HANDLE handle) {
  if (handle == nullptr) return {};
  const SIZE_T units = GlobalSize(handle) / sizeof(wchar_t);
  const auto* memory = static_cast<const wchar_t*>(units > 0 ? GlobalLock(handle) : nullptr);
  if (memory == nullptr) return {};
  const std::wstring_view whole(memory, units);
  // Without a NUL, find gives npos and the whole block is the text.
  std::wstring text(whole.substr(0, whole.find(L'\0')));
  GlobalUnlock(handle);
  return text;
}

HGLOBAL GlobalText(std::wstring_view text) {
  // The extra zeroed unit is the terminator: 3 units of text make 8 bytes.
  std::string bytes((text.size() + 1) * sizeof(wchar_t), '\0');
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
  return GlobalCopy(bytes);
}

}  // namespace relaypad::platform::win32
