/*
 * Prepares a list entry for display on one line and draws it clipped to its area. Uniscribe does
 * the drawing; plain text output steps in when its analysis fails.
 */
#include "platform/win32/ListEntryText.h"

#include <usp10.h>

namespace relaypad::platform::win32 {
namespace {

constexpr wchar_t kLineBreakMark = L'\x00B6';  // ¶, which Japanese fonts carry
constexpr int kTextInset = 2;

}  // namespace

std::wstring ShownEntry(const std::wstring& entry) {
  std::wstring shown;
  shown.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == L'\r' || entry[i] == L'\n') {
      // Skipping the LF makes a CR LF pair one mark, so CR LF LF gives two marks, not three.
      if (entry[i] == L'\r' && i + 1 < entry.size() && entry[i + 1] == L'\n') ++i;
      shown += kLineBreakMark;
    } else {
      shown += entry[i];
    }
  }
  return shown;
}

void DrawEntryText(HDC dc, const RECT& area, const std::wstring& text) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int x = area.left + kTextInset;
  // A 16-pixel font in a 20-pixel area starts 2 pixels down; a taller font starts above the area
  // and is clipped.
  const int y = area.top + (area.bottom - area.top - metrics.tmHeight) / 2;
  if (text.empty()) return;
  // The script processor takes surrogate pairs as one character and links in fonts for what the font lacks.
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  const int length = static_cast<int>(text.size());
  // The glyph buffer has room for more glyphs than units (10 units give 36), and -1 says that the
  // text is Unicode.
  if (ScriptStringAnalyse(dc, text.c_str(), length, 2 * length + 16, -1, SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0,
                          nullptr, nullptr, nullptr, nullptr, nullptr, &analysis) == S_OK) {
    ScriptStringOut(analysis, x, y, ETO_CLIPPED, &area, 0, 0, FALSE);
    ScriptStringFree(&analysis);
    return;
  }
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(length), nullptr);
}

}  // namespace relaypad::platform::win32
