/*
 * Holds the fonts, brush, form list and menu ids that all forms draw on. DesignFont fills a font
 * cache on demand, ChangeDpi replaces it together with the shared font, and the destructor deletes
 * what is left. Forms and menu items are plain pointers, so each must be removed before it dies.
 */
#include "platform/win32/FormsRuntime.h"

#include <algorithm>
#include <utility>

#include "platform/win32/UiFonts.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {
namespace {

// Command ids stay below the ids the MDI client gives its children's window-menu entries.
constexpr WORD kLastMenuId = 49999;

int ScreenDpi() {
  constexpr int kFallbackDpi = 96;
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kFallbackDpi;
}

}  // namespace

// The font needs `face_` and `dpi_`, which are declared before it and so initialised first.
FormsRuntime::FormsRuntime()
    : instance_(GetModuleHandleW(nullptr)),
      dpi_(ScreenDpi()),
      lightGrey_(CreateSolidBrush(kLightGrey)),
      face_(JapaneseFace()),
      font_(CreateUiFont(face_, kFontPoints, dpi_)) {}

FormsRuntime::~FormsRuntime() {
  for (const auto& [key, font] : designFonts_) DeleteObject(font);
  DeleteObject(font_);
  DeleteObject(lightGrey_);
}

void FormsRuntime::RemoveForm(Win32Form& form) { std::erase(forms_, &form); }

HWND FormsRuntime::ShownFrame() const {
  HWND frame = nullptr;
  for (const Win32Form* form : forms_) {
    if (form->Kind() == FormKind::MdiFrame && form->IsShown()) frame = form->TopLevelWindow();
  }
  return frame;
}

// Ids run from 100 to 49999, then start at 100 again. An id still in use makes emplace fail and
// the loop try the next; the tries outnumber the ids, so 0 means that all are taken.
WORD FormsRuntime::AddMenuItem(Win32MenuItem& item) {
  for (WORD tried = 0; tried < kLastMenuId; ++tried) {
    const WORD id = nextMenuId_;
    nextMenuId_ = nextMenuId_ >= kLastMenuId ? 100 : static_cast<WORD>(nextMenuId_ + 1);
    if (menuItems_.emplace(id, &item).second) return id;
  }
  return 0;
}

Win32MenuItem* FormsRuntime::MenuItem(WORD id) const {
  const auto found = menuItems_.find(id);
  return found != menuItems_.end() ? found->second : nullptr;
}

void FormsRuntime::ChangeDpi(int dpi) {
  if (dpi <= 0 || dpi == dpi_) return;
  // The new dpi and an empty cache are in place before the forms are told, so a DesignFont call
  // from them makes a font at the new size.
  const int before = std::exchange(dpi_, dpi);
  const HFONT oldFont = std::exchange(font_, CreateUiFont(face_, kFontPoints, dpi_));
  const auto oldDesignFonts = std::exchange(designFonts_, {});
  for (Win32Form* form : forms_) form->ChangeDpi(before, dpi_);
  // No control holds them any more.
  for (const auto& [key, font] : oldDesignFonts) DeleteObject(font);
  DeleteObject(oldFont);
}

HFONT FormsRuntime::DesignFont(const std::string& face, double points) {
  const auto key = std::make_pair(face, points);
  if (const auto found = designFonts_.find(key); found != designFonts_.end()) return found->second;
  const std::wstring installed = InstalledFace(ToWide(face));
  HFONT font = CreateUiFont(installed.empty() ? face_ : installed, points > 0 ? points : kFontPoints, dpi_);
  // Left out of the cache: a later call tries again, and the destructor does not delete the shared
  // font twice.
  if (font == nullptr) return font_;
  designFonts_.emplace(key, font);
  return font;
}

}  // namespace relaypad::platform::win32
