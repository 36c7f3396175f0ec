#include "platform/win32/Win32Control.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/AccessKeys.h"
#include "platform/Cp932.h"
#include "platform/FormParts.h"
#include "platform/LetterCase.h"
#include "platform/ListOrder.h"
#include "platform/Twips.h"
#include "platform/win32/FormsRuntime.h"
#include "platform/win32/ListEntryText.h"
#include "platform/win32/ProgramIcon.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {
namespace {

// The most a multi-line box, a field or a list entry takes: beyond it SetText and friends throw TextTooLarge.
constexpr std::size_t kTextCapacityBytes = 64u << 20;
// Entries a combo box's list shows before it scrolls.
constexpr int kListLines = 8;
// A line's design has no thickness; the etched stroke takes two pixels.
constexpr int kLineStroke = 2;

void CheckTextCapacity(std::size_t utf8Bytes) {
  if (utf8Bytes > kTextCapacityBytes) throw TextTooLarge();
}

struct WindowKind {
  const wchar_t* windowClass;
  DWORD style;
  DWORD extendedStyle;
};

WindowKind KindOf(const ControlDesign& design, bool inDialog) {
  const DWORD tabStop = design.tabStop ? WS_TABSTOP : 0;
  switch (design.kind) {
    case ControlKind::Label:
      // Drawn here: a label lower than its font's line would cut off the line's foot, access key and all.
      return {L"STATIC", SS_OWNERDRAW, 0};
    case ControlKind::EditBox:
      return {L"EDIT", tabStop | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
    case ControlKind::MultiLineEditBox:
      return {L"EDIT", tabStop | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox:
      // Not CBS_SORT: a sorted list keeps the order every backend keeps (ListOrder.h). The entries are drawn
      // here, where line breaks and characters the font lacks show (ListEntryText.h).
      return {L"COMBOBOX",
              tabStop | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0};
    case ControlKind::CheckBox:
      return {L"BUTTON", tabStop | BS_AUTOCHECKBOX, 0};
    case ControlKind::Button:
      // In a dialog the default button shows that Enter presses it.
      return {L"BUTTON",
              tabStop | static_cast<DWORD>(inDialog && design.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
              0};
    case ControlKind::SpinScrollBar:
      return {L"SCROLLBAR", tabStop | SBS_VERT, 0};
    case ControlKind::Strip:
      return {Win32Form::kStripClass, WS_CLIPCHILDREN, 0};
    case ControlKind::Icon:
      return {L"STATIC", SS_OWNERDRAW, 0};
    case ControlKind::Shape:
      return {L"STATIC", SS_OWNERDRAW, 0};
    case ControlKind::Line:
      return {L"STATIC", static_cast<DWORD>(design.height > design.width ? SS_ETCHEDVERT : SS_ETCHEDHORZ), 0};
  }
  throw PlatformError("forms: unknown control kind");
}

// The one-pixel frame of a rectangle: a shape's window covers no more, so the controls inside it show.
HRGN OutlineRegion(int width, int height) {
  HRGN outline = CreateRectRgn(0, 0, width, height);
  HRGN inside = CreateRectRgn(1, 1, std::max(1, width - 1), std::max(1, height - 1));
  CombineRgn(outline, outline, inside, RGN_DIFF);
  DeleteObject(inside);
  return outline;  // the window's from here on
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

Win32Control::Win32Control(FormsRuntime& runtime, Win32Form& form, const ControlDesign& design, HWND parent,
                           Win32Control* container)
    : runtime_(runtime),
      form_(form),
      name_(design.name),
      index_(design.index),
      kind_(design.kind),
      container_(container),
      defaultButton_(design.defaultButton),
      cancelButton_(design.cancelButton),
      centred_(design.align == Align::Centre),
      sorted_(design.sorted),
      maxBytes_(design.maxBytes > 0 ? static_cast<std::size_t>(design.maxBytes) : 0),
      caption_(design.caption),
      fontFace_(design.fontFace),
      fontPoints_(design.fontPoints) {
  const WindowKind kind = KindOf(design, form.Kind() == FormKind::Dialog);
  const int dpi = runtime.Dpi();
  const std::wstring caption = ToWide(caption_);
  window_ = CreateWindowExW(kind.extendedStyle, kind.windowClass, caption.c_str(),
                            WS_CHILD | WS_CLIPSIBLINGS | (design.visible ? WS_VISIBLE : 0u) | kind.style,
                            TwipsToPixels(design.left, dpi), TwipsToPixels(design.top, dpi),
                            TwipsToPixels(design.width, dpi), TwipsToPixels(design.height, dpi), parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(runtime.NextControlId())),
                            runtime.Instance(), nullptr);
  if (window_ == nullptr) throw PlatformError("forms: cannot create control " + name_);
  SetFont(FALSE);

  switch (kind_) {
    case ControlKind::EditBox:
    case ControlKind::MultiLineEditBox:
      // The system's default stops typing at 32767 characters.
      SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);
      break;
    case ControlKind::ComboBox: {
      SendMessageW(window_, CB_LIMITTEXT, 0, 0);
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      if (GetComboBoxInfo(window_, &info)) field_ = info.hwndItem;
      break;
    }
    case ControlKind::SpinScrollBar:
      ApplyScrollBar();
      break;
    default:
      break;
  }
  // Placed again now that the font is set: a combo box takes its height from it.
  Move(TwipsToPixels(design.left, dpi), TwipsToPixels(design.top, dpi), TwipsToPixels(design.width, dpi),
       TwipsToPixels(design.height, dpi));
  if (TakesFocus()) SetWindowSubclass(window_, Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
  if (field_ != nullptr) SetWindowSubclass(field_, Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

Win32Control::~Win32Control() {
  if (field_ != nullptr) RemoveWindowSubclass(field_, Subclass, 0);
  if (window_ != nullptr) {
    RemoveWindowSubclass(window_, Subclass, 0);
    DestroyWindow(window_);
  }
}

HFONT Win32Control::DesignedFont() const {
  return fontFace_.empty() && fontPoints_ <= 0 ? runtime_.Font() : runtime_.DesignFont(fontFace_, fontPoints_);
}

void Win32Control::ChangeDpi(int from, int to) {
  if (window_ == nullptr || from <= 0) return;
  const Rect bounds = Bounds();
  SetFont(TRUE);
  auto scaled = [&](int pixels) { return MulDiv(pixels, to, from); };
  Move(scaled(bounds.left), scaled(bounds.top), scaled(bounds.Width()), scaled(bounds.Height()));
}

void Win32Control::SetFont(BOOL redraw) {
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(DesignedFont()), redraw);
  // An owner-drawn list keeps the entries' height it was given first: they take the new font's line.
  if (kind_ == ControlKind::ComboBox) SendMessageW(window_, CB_SETITEMHEIGHT, 0, LineHeight(window_));
}

int Win32Control::LineHeight(HWND window) { return FontMetrics(window).tmHeight; }

TEXTMETRICW Win32Control::FontMetrics(HWND window) {
  TEXTMETRICW metrics{};
  HDC dc = GetDC(window);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  GetTextMetricsW(dc, &metrics);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return metrics;
}

int Win32Control::LabelLineHeight() const {
  // The system draws the access key's line a pixel below the baseline, a pixel thick.
  constexpr int kUnderlineFoot = 2;
  const TEXTMETRICW metrics = FontMetrics(window_);
  return std::max<int>(metrics.tmHeight, metrics.tmAscent + kUnderlineFoot);
}

bool Win32Control::TakesFocus() const { return KindTakesFocus(kind_); }

char32_t Win32Control::AccessKey() const { return kind_ == ControlKind::Label ? AccessKeyOf(caption_) : 0; }

LRESULT CALLBACK Win32Control::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  return reinterpret_cast<Win32Control*>(self)->Handle(window, message, wParam, lParam);
}

LRESULT Win32Control::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool inDialog = form_.Kind() == FormKind::Dialog;
  switch (message) {
    case WM_SETFOCUS:
      form_.NoteFocus(*this);
      // A combo box reports its focus once, by CBN_SETFOCUS, not again for its field.
      if (kind_ != ControlKind::ComboBox) runtime_.Call(on.GotFocus);
      break;
    case WM_KEYDOWN:
      // Outside dialogs Tab moves the focus too, as it does in a multi-line box in the other runtimes.
      if (wParam == VK_TAB && !inDialog && GetKeyState(VK_CONTROL) >= 0) {
        if (HWND next = GetNextDlgTabItem(form_.ClientWindow(), window_, GetKeyState(VK_SHIFT) < 0)) {
          ::SetFocus(next);
        }
        return 0;
      }
      // Enter and Esc close an open list, whenever the list itself sees the key, and do nothing else.
      if (window == field_ && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        closingList_ = SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0) != 0;
      }
      return WithinByteLimit(window, message, wParam, lParam);
    case WM_CHAR: {
      if (wParam == L'\t' && !inDialog) return 0;  // the Tab that moved the focus
      if ((wParam == L'\r' || wParam == L'\x1b') && std::exchange(closingList_, false)) {
        if (SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0) != 0) {
          SendMessageW(window_, WM_KEYDOWN, wParam, 0);
        }
        return 0;
      }
      if (!on.KeyPress || window != EditWindow()) return WithinByteLimit(window, message, wParam, lParam);
      const auto unit = static_cast<wchar_t>(wParam);
      if (IsHighSurrogate(unit)) {
        highSurrogate_ = unit;
        return 0;
      }
      const wchar_t high = IsLowSurrogate(unit) ? std::exchange(highSurrogate_, 0) : 0;
      highSurrogate_ = 0;
      const int typed = high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : unit;
      int ch = typed;
      runtime_.Call([&] { on.KeyPress(ch); });
      if (ch == 0) return 0;
      if (high != 0) WithinByteLimit(window, WM_CHAR, high, lParam);
      if (ch != typed && ch < 0x10000) wParam = static_cast<WPARAM>(ch);
      return WithinByteLimit(window, message, wParam, lParam);
    }
    case WM_SYSKEYDOWN:
      // After Alt+Down or Alt+Up, which open and close the list, the release of Alt is not Alt alone, which
      // enters the menu bar. Alt reported pressed again meanwhile (held, or as Wine reports it when the opened
      // list moves the X focus) is the same press: the default procedure would take it for a new one.
      if (wParam == VK_MENU && listByAlt_) return 0;
      listByAlt_ = kind_ == ControlKind::ComboBox && (wParam == VK_DOWN || wParam == VK_UP);
      break;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && std::exchange(listByAlt_, false)) return 0;
      break;
    case WM_SYSCHAR:
      if (!inDialog && form_.HandleAccessKey(SmallLetter(static_cast<char32_t>(wParam)))) return 0;
      break;
    case WM_CONTEXTMENU:
      // RelayPad opens its own popup menus over its fields: the system's edit menu would come first.
      return 0;
    case WM_PASTE:
    case WM_UNDO:
    case EM_UNDO:
    case WM_IME_CHAR:
      return WithinByteLimit(window, message, wParam, lParam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, Subclass, 0);
      if (window == window_) window_ = nullptr;
      if (window == field_) field_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT Win32Control::WithinByteLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (maxBytes_ == 0 || kind_ != ControlKind::EditBox) return DefSubclassProc(window, message, wParam, lParam);
  const std::string before = Text();
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  if (window_ == nullptr) return result;
  const std::string after = Text();
  const std::size_t bytes = Cp932ByteCount(after);
  // An edit that keeps or shortens a longer text the program set is allowed.
  if (bytes > maxBytes_ && bytes > Cp932ByteCount(before)) {
    SetWindowTextW(window_, ToWide(before).c_str());
    SendMessageW(window_, EM_SETSEL, start, static_cast<LPARAM>(end));
    MessageBeep(MB_OK);
  }
  return result;
}

void Win32Control::Notified(WORD code) {
  switch (kind_) {
    case ControlKind::CheckBox:
    case ControlKind::Button:
      if (code == BN_CLICKED) runtime_.Call(on.Click);
      break;
    case ControlKind::ComboBox:
      if (code == CBN_DROPDOWN) {
        runtime_.Call(on.DropDown);
      } else if (code == CBN_SETFOCUS) {
        form_.NoteFocus(*this);
        runtime_.Call(on.GotFocus);
      } else if (code == CBN_SELENDOK) {
        runtime_.Call(on.Click);
      }
      break;
    default:
      break;
  }
}

void Win32Control::Scrolled(WORD request, int position) {
  const int low = std::min(minimum_, maximum_);
  const int high = std::max(minimum_, maximum_);
  int shown = ShownPosition();
  switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
      --shown;
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      ++shown;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      shown = position;
      break;
    case SB_TOP:
      shown = low;
      break;
    case SB_BOTTOM:
      shown = high;
      break;
    default:
      return;
  }
  shown = std::clamp(shown, low, high);
  // The position maps back onto the value the same way round.
  runtime_.Call([&] { SetValue(low + high - shown); });
}

void Win32Control::Draw(const DRAWITEMSTRUCT& item) const {
  const RECT& area = item.rcItem;
  if (kind_ == ControlKind::Shape) {
    // A rectangle of the design: a black outline.
    FrameRect(item.hDC, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  if (kind_ != ControlKind::ComboBox) FillRect(item.hDC, &area, runtime_.LightGrey());
  if (kind_ == ControlKind::Label) {
    DrawLabel(item.hDC, area);
    return;
  }
  if (kind_ == ControlKind::ComboBox) {
    DrawEntry(item);
    return;
  }
  if (kind_ != ControlKind::Icon) return;
  const int size = std::min(area.right - area.left, area.bottom - area.top);
  DrawIconEx(item.hDC, area.left, area.top, ProgramIcon(size), size, size, 0, nullptr, DI_NORMAL);
}

void Win32Control::DrawEntry(const DRAWITEMSTRUCT& item) const {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (item.itemID == static_cast<UINT>(-1)) return;
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const HGDIOBJ previous =
      SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
  DrawEntryText(item.hDC, item.rcItem, ShownEntry(ToWide(ListItem(static_cast<int>(item.itemID)))));
  SelectObject(item.hDC, previous);
  if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
}

void Win32Control::DrawLabel(HDC dc, const RECT& area) const {
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The line goes up into its font's leading, as far as it must for its foot to fit.
  RECT text = area;
  const LONG spare = area.bottom - area.top - metrics.tmHeight;
  if (spare < 0) text.top += std::max(spare, -metrics.tmInternalLeading);
  UINT format = DT_WORDBREAK | (centred_ ? DT_CENTER : DT_LEFT);
  if ((SendMessageW(window_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0) format |= DT_HIDEPREFIX;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::wstring caption = ToWide(caption_);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
  SelectObject(dc, previous);
}

HWND Win32Control::EditWindow() const {
  if (kind_ == ControlKind::EditBox || kind_ == ControlKind::MultiLineEditBox) return window_;
  return kind_ == ControlKind::ComboBox ? field_ : nullptr;
}

std::wstring Win32Control::WideText(HWND window) const {
  if (window == nullptr) return {};
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(window, text.data(), length + 1))));
  return text;
}

std::string Win32Control::Text() const {
  if (EditWindow() != nullptr) return FromWide(WideText(window_));
  return caption_;
}

void Win32Control::SetText(std::string_view text) {
  if (EditWindow() != nullptr) {
    CheckTextCapacity(text.size());
    if (window_ != nullptr && !SetWindowTextW(window_, ToWide(text).c_str())) throw TextTooLarge();
    return;
  }
  caption_ = text;
  if (window_ != nullptr && kind_ != ControlKind::Strip) SetWindowTextW(window_, ToWide(caption_).c_str());
}

std::string Win32Control::SelectedText() const {
  const HWND edit = EditWindow();
  if (edit == nullptr) return {};
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WideText(edit);
  if (start >= end || start >= text.size()) return {};
  return FromWide(std::wstring_view(text).substr(start, end - start));
}

void Win32Control::ReplaceSelection(std::string_view text) {
  const HWND edit = EditWindow();
  if (edit == nullptr) return;
  CheckTextCapacity(Text().size() - SelectedText().size() + text.size());
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

int Win32Control::ListCount() const {
  if (kind_ != ControlKind::ComboBox) return 0;
  return std::max(0, static_cast<int>(SendMessageW(window_, CB_GETCOUNT, 0, 0)));
}

std::string Win32Control::ListItem(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  const LRESULT length = SendMessageW(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(window_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
  return FromWide(text);
}

void Win32Control::AddItem(std::string_view text, int index) {
  if (kind_ != ControlKind::ComboBox) return;
  CheckTextCapacity(text.size());
  const int count = ListCount();
  if (index < -1 || index > count) return;
  const std::wstring entry = ToWide(text);
  const int position = !sorted_ ? (index < 0 ? count : index)
                                : SortedPlace(
                                      count, [this](int i) { return ListItem(i); }, text);
  // An insertion leaves the field's text as it is.
  const LRESULT added = SendMessageW(window_, CB_INSERTSTRING, static_cast<WPARAM>(position),
                                     reinterpret_cast<LPARAM>(entry.c_str()));
  if (added == CB_ERR || added == CB_ERRSPACE) throw TextTooLarge();
}

void Win32Control::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  // Removing the shown entry leaves the field's text; the entry is no longer selected.
  const std::wstring field = WideText(window_);
  SendMessageW(window_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  if (WideText(window_) != field) SetWindowTextW(window_, field.c_str());
}

void Win32Control::ClearList() {
  if (kind_ != ControlKind::ComboBox) return;
  SendMessageW(window_, CB_RESETCONTENT, 0, 0);
  SetWindowTextW(window_, L"");
}

int Win32Control::ListIndex() const {
  if (kind_ != ControlKind::ComboBox) return -1;
  const auto current = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
  // Typing into the field leaves the entry it showed: then no entry is selected.
  if (current < 0 || Text() != ListItem(current)) return -1;
  return current;
}

void Win32Control::SetListIndex(int index) {
  if (kind_ != ControlKind::ComboBox || index < -1 || index >= ListCount()) return;
  SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (index < 0) SetWindowTextW(window_, L"");
}

bool Win32Control::Checked() const {
  return kind_ == ControlKind::CheckBox && SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Control::SetChecked(bool checked) {
  if (kind_ == ControlKind::CheckBox) {
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

int Win32Control::Value() const { return kind_ == ControlKind::SpinScrollBar ? value_ : 0; }

void Win32Control::SetValue(int value) {
  if (kind_ != ControlKind::SpinScrollBar) return;
  const int clamped = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  if (clamped == value_) return;
  value_ = clamped;
  ApplyScrollBar();
  if (on.Change) on.Change();
}

void Win32Control::SetRange(int minimum, int maximum) {
  if (kind_ != ControlKind::SpinScrollBar) return;
  minimum_ = minimum;
  maximum_ = maximum;
  ApplyScrollBar();
  SetValue(value_);
}

int Win32Control::ShownPosition() const {
  // A bar's position runs from its top (low) to its bottom (high); as a spin control the up arrow raises the
  // value, so the highest value sits at the top.
  const int low = std::min(minimum_, maximum_);
  const int high = std::max(minimum_, maximum_);
  return std::clamp(low + high - value_, low, high);
}

void Win32Control::ApplyScrollBar() {
  SetScrollRange(window_, SB_CTL, std::min(minimum_, maximum_), std::max(minimum_, maximum_), FALSE);
  SetScrollPos(window_, SB_CTL, ShownPosition(), TRUE);
}

void Win32Control::Move(int left, int top, int width, int height) {
  if (window_ == nullptr) return;
  if (docked_) {
    SetWindowPos(window_, nullptr, 0, 0, Bounds().Width(), std::max(height, 0),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    form_.StripChanged();
    return;
  }
  if (kind_ == ControlKind::ComboBox) {
    // The height given is that of the open list; the system keeps the field's own.
    const auto line = static_cast<int>(SendMessageW(window_, CB_GETITEMHEIGHT, 0, 0));
    height = Bounds().Height() + kListLines * std::max(line, 1) + 2;
  } else if (kind_ == ControlKind::Label) {
    // Never lower than its text: the glyphs' tops and the access key's underline would be cut off.
    height = std::max(height, LabelLineHeight());
  } else if (kind_ == ControlKind::Line) {
    width = std::max(width, kLineStroke);
    height = std::max(height, kLineStroke);
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  MoveWindow(window_, left, top, width, height, TRUE);
  if (kind_ == ControlKind::Shape) SetWindowRgn(window_, OutlineRegion(width, height), TRUE);
}

Rect Win32Control::Bounds() const {
  RECT outer{};
  if (window_ == nullptr || !GetWindowRect(window_, &outer)) return {};
  MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&outer), 2);
  return {static_cast<int>(outer.left), static_cast<int>(outer.top), static_cast<int>(outer.right),
          static_cast<int>(outer.bottom)};
}

void Win32Control::SetVisible(bool visible) {
  if (window_ == nullptr) return;
  ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
  if (docked_) form_.StripChanged();
}

bool Win32Control::IsVisible() const {
  const bool own = window_ != nullptr && (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
  return own && (container_ == nullptr || container_->IsVisible());
}

bool Win32Control::IsEnabled() const {
  const bool own = window_ != nullptr && IsWindowEnabled(window_);
  return own && (container_ == nullptr || container_->IsEnabled());
}

void Win32Control::SetFocus() {
  if (!TakesFocus() || !IsVisible() || !IsEnabled()) return;
  const HWND topLevel = form_.TopLevelWindow();
  if (topLevel == nullptr || !IsWindowVisible(topLevel)) return;
  // Focusing a control activates its window, as the program relies on to come to the front.
  if (GetForegroundWindow() != topLevel) SetForegroundWindow(topLevel);
  ::SetFocus(window_);
}

int Win32Control::HeightForLines(int lines) const {
  if (kind_ != ControlKind::MultiLineEditBox || window_ == nullptr) return 0;
  const TEXTMETRICW metrics = FontMetrics(window_);
  // The box's frame, and the text's inset from its client area above and as much below it.
  RECT outer{};
  RECT client{};
  RECT text{};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  SendMessageW(window_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  const int frame = (outer.bottom - outer.top) - client.bottom;
  return frame + 2 * std::max<int>(text.top, 0) + std::max(lines, 0) * metrics.tmHeight;
}

bool Win32Control::HasFocus() const {
  const HWND focus = GetFocus();
  return window_ != nullptr && focus != nullptr && (focus == window_ || IsChild(window_, focus));
}

}  // namespace relaypad::platform::win32
