/*
 * Adds one entry to a Win32 menu and keeps its caption in step with the one shown. The constructor
 * gets a command id from the runtime and appends the entry under it. Later changes find the entry
 * by that id, and the destructor gives the id back to the runtime.
 */
#include "platform/win32/Win32MenuItem.h"

#include "platform/win32/FormsRuntime.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

constexpr std::string_view kSeparator = "-";

}  // namespace

Win32MenuItem::Win32MenuItem(FormsRuntime& runtime, HMENU menu, std::string caption, HMENU submenu)
    : runtime_(runtime), menu_(menu), id_(runtime.AddMenuItem(*this)), caption_(std::move(caption)) {
  // Zero means that no id was registered, so there is nothing to give back before throwing.
  if (id_ == 0) throw PlatformError("forms: no menu command id left");
  const std::wstring text = ToWide(caption_);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  // Every item carries its id, a submenu's heading too, so that a caption is found by id wherever it is.
  item.fMask = MIIM_ID | MIIM_FTYPE;
  item.wID = id_;
  if (caption_ == kSeparator) {
    item.fType = MFT_SEPARATOR;
  } else {
    item.fMask |= MIIM_STRING;
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<wchar_t*>(text.c_str());
  }
  if (submenu != nullptr) {
    item.fMask |= MIIM_SUBMENU;
    item.hSubMenu = submenu;
  }
  if (!InsertMenuItemW(menu_, GetMenuItemCount(menu_), TRUE, &item)) {
    // A constructor that throws gets no destructor call, so the id is given back here.
    runtime_.RemoveMenuItem(id_);
    throw PlatformError("forms: cannot add a menu item");
  }
}

Win32MenuItem::~Win32MenuItem() { runtime_.RemoveMenuItem(id_); }

void Win32MenuItem::SetCaption(std::string_view caption) {
  caption_ = caption;
  const std::wstring text = ToWide(caption_);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  // Only the text is replaced; id, type and submenu stay as inserted.
  item.fMask = MIIM_STRING;
  item.dwTypeData = const_cast<wchar_t*>(text.c_str());
  SetMenuItemInfoW(menu_, id_, FALSE, &item);
  if (window_ != nullptr) DrawMenuBar(window_);
}

}  // namespace relaypad::platform::win32
