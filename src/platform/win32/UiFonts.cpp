#include "platform/win32/UiFonts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace relaypad::platform::win32 {
namespace {

// Window titles and menus of RelayPad, full-width and half-width.
constexpr wchar_t kJapaneseSample[] = L"転送履歴ｸﾘｯﾌﾟﾎﾞｰﾄﾞ";
// In order of preference: the first one installed wins.
constexpr const wchar_t* kPreferredFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"Noto Sans CJK JP"};

// Japanese Windows names its fixed-pitch gothic in Japanese, other systems in English or not at all.
struct StandIns {
  const wchar_t* face;
  std::initializer_list<const wchar_t*> faces;
};
const StandIns kStandIns[] = {
    {L"ＭＳ ゴシック", {L"MS Gothic", L"Noto Sans Mono CJK JP"}},
    {L"MS Gothic", {L"ＭＳ ゴシック", L"Noto Sans Mono CJK JP"}},
};

class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() { ReleaseDC(nullptr, dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

std::wstring MessageFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"";
  return metrics.lfMessageFont.lfFaceName;
}

// Selects the face into a screen DC and looks up a glyph for each sample character. One missing
// glyph is enough to reject the face.
bool DrawsJapanese(const std::wstring& face) {
  if (face.empty()) return false;
  HFONT font = CreateUiFont(face, 9, 96);
  if (font == nullptr) return false;
  ScreenDc dc;
  const HGDIOBJ previous = SelectObject(dc.get(), font);
  // The terminating null is left out, since it is not a character to be drawn.
  constexpr int kLength = static_cast<int>(std::size(kJapaneseSample)) - 1;
  WORD glyphs[kLength] = {};
  // GDI marks a character without a glyph as 0xFFFF, and a failed call returns something other
  // than the sample's length.
  const bool all = GetGlyphIndicesW(dc.get(), kJapaneseSample, kLength, glyphs, GGI_MARK_NONEXISTING_GLYPHS) ==
                       static_cast<DWORD>(kLength) &&
                   std::none_of(std::begin(glyphs), std::end(glyphs), [](WORD glyph) { return glyph == 0xFFFF; });
  // A font must not be deleted while it is selected into a DC, so the previous one goes back
  // first.
  SelectObject(dc.get(), previous);
  DeleteObject(font);
  return all;
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  // Faces starting with "@" are the vertical variants.
  if (font->lfFaceName[0] != L'@')
    reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
  // A nonzero result keeps the enumeration going.
  return 1;
}

// An empty face lists the faces of the character set; a name limits the list to that face.
std::vector<std::wstring> Faces(BYTE charset, const std::wstring& face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = charset;
  // The copy adds no terminator; stopping one short in a zeroed structure leaves one.
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  std::vector<std::wstring> faces;
  ScreenDc dc;
  EnumFontFamiliesExW(dc.get(), &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  return faces;
}

}  // namespace

std::wstring JapaneseFace() {
  const std::wstring message = MessageFace();
  if (DrawsJapanese(message)) return message;
  const std::vector<std::wstring> japanese = Faces(SHIFTJIS_CHARSET, L"");
  for (const wchar_t* preferred : kPreferredFaces) {
    if (std::find(japanese.begin(), japanese.end(), preferred) != japanese.end()) return preferred;
  }
  // With no Japanese face at all, the message font's name is returned though it failed the test,
  // and it may be empty.
  return japanese.empty() ? message : japanese.front();
}

std::wstring InstalledFace(const std::wstring& face) {
  // Enumeration is used because creating a font proves nothing: GDI quietly substitutes another
  // face for a missing one.
  auto installed = [](const std::wstring& wanted) {
    return !wanted.empty() && !Faces(DEFAULT_CHARSET, wanted).empty();
  };
  if (installed(face)) return face;
  for (const StandIns& known : kStandIns) {
    if (face != known.face) continue;
    for (const wchar_t* standIn : known.faces) {
      if (installed(standIn)) return standIn;
    }
  }
  return L"";
}

HFONT CreateUiFont(const std::wstring& face, double points, int dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading. At 96 dpi 9 points
  // give -12, at 144 dpi -18.
  font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72));
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  // The caller owns the font and frees it with DeleteObject; the result is null on failure.
  return CreateFontIndirectW(&font);
}

}  // namespace relaypad::platform::win32
