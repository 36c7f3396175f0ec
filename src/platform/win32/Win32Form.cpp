#include "platform/win32/Win32Form.h"

#include <algorithm>

#include "platform/AccessKeys.h"
#include "platform/FormParts.h"
#include "platform/LetterCase.h"
#include "platform/QuitRequest.h"
#include "platform/Twips.h"
#include "platform/win32/FormsRuntime.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ProgramIcon.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

constexpr wchar_t kFrameClass[] = L"RelayPadFrame";
constexpr wchar_t kChildClass[] = L"RelayPadChild";
constexpr wchar_t kDialogClass[] = L"RelayPadDialog";
constexpr wchar_t kHiddenClass[] = L"RelayPadHidden";
// The MDI client numbers its children's window-menu entries from here, above every menu command id.
constexpr UINT kFirstMdiChildId = 50000;
// Posted after a popup menu closed with a choice: the item's Click runs from a later event delivery.
constexpr UINT kRunMenuItem = WM_APP + 1;

void RegisterWindowClass(FormsRuntime& runtime, const wchar_t* name, WNDPROC procedure, HBRUSH background,
                         bool icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(runtime.Instance(), name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = runtime.Instance();
  windowClass.lpszClassName = name;
  windowClass.hbrBackground = background;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // Dialogs keep the extra bytes of the system's dialogs, which the dialog manager may look at.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  if (icon) {
    windowClass.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  }
  if (!RegisterClassExW(&windowClass)) throw PlatformError("forms: cannot register a window class");
}

// The form a window belongs to, noted when it is created.
Win32Form* FormOf(HWND window, UINT message, LPARAM lParam, bool mdiChild) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    void* form = create->lpCreateParams;
    if (mdiChild && form != nullptr)
      form = reinterpret_cast<void*>(static_cast<const MDICREATESTRUCTW*>(form)->lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

RECT DesignRect(const FormDesign& design, int dpi) {
  const int left = TwipsToPixels(design.left, dpi);
  const int top = TwipsToPixels(design.top, dpi);
  return {left, top, left + TwipsToPixels(design.width, dpi), top + TwipsToPixels(design.height, dpi)};
}

Rect ToRect(const RECT& rect) {
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
          static_cast<int>(rect.bottom)};
}

}  // namespace

void Win32Form::RegisterClasses(FormsRuntime& runtime) {
  const HBRUSH grey = runtime.LightGrey();
  RegisterWindowClass(runtime, kFrameClass, FrameProc, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1), true);
  RegisterWindowClass(runtime, kChildClass, ChildProc, grey, false);
  // With no icon of its class Wine gives the window manager its own default one for a dialog's title bar.
  RegisterWindowClass(runtime, kDialogClass, PlainProc, grey, true);
  RegisterWindowClass(runtime, kHiddenClass, PlainProc, grey, false);
  RegisterWindowClass(runtime, kStripClass, StripProc, grey, false);
}

Win32Form::Win32Form(FormsRuntime& runtime, const FormDesign& design, Win32Form* parent)
    : runtime_(runtime),
      kind_(design.kind),
      designs_(design.controls),
      life_(on, [&runtime](const std::function<void()>& handler) { runtime.Call(handler); }),
      caption_(design.caption) {
  // Checked before there is a window, which a throwing constructor would leave behind.
  const std::vector<ControlPlace> order = ContainerOrder(designs_);
  CreateFormWindow(design, parent);
  runtime_.AddForm(*this);
  CreateControls(order);
  if (kind_ == FormKind::Dialog) FitDialogToControls();
  CreateMenus(design.menus);
  if (kind_ == FormKind::MdiFrame) LayoutFrame();
  if (kind_ == FormKind::MdiChild) frame_->children_.push_back(this);  // last: a form that failed is no child
}

Win32Form::~Win32Form() {
  if (IsShown()) runtime_.FormClosed();
  for (HWND disabled : disabledForModal_) EnableWindow(disabled, TRUE);
  runtime_.RemoveForm(*this);
  if (frame_ != nullptr) std::erase(frame_->children_, this);
  for (Win32Form* child : children_) child->frame_ = nullptr;
  if (window_ != nullptr) {
    // A menu bar belongs to its form, not to the window that shows it.
    const HWND shownIn = TopLevelWindow();
    if (shownIn != nullptr && menuBar_ != nullptr && GetMenu(shownIn) == menuBar_) SetMenu(shownIn, nullptr);
    if (kind_ == FormKind::MdiFrame) SetMenu(window_, nullptr);
    if (kind_ == FormKind::MdiChild && frame_ != nullptr) {
      SendMessageW(frame_->mdiClient_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    } else {
      DestroyWindow(window_);
    }
  }
  menuItems_.clear();
  controls_.clear();
  if (menuBar_ != nullptr) DestroyMenu(menuBar_);
}

void Win32Form::CreateFormWindow(const FormDesign& design, Win32Form* parent) {
  const RECT outer = DesignRect(design, runtime_.Dpi());
  const std::wstring caption = ToWide(caption_);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  switch (kind_) {
    case FormKind::MdiFrame: {
      window_ = CreateWindowExW(0, kFrameClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left,
                                outer.top, width, height, nullptr, nullptr, runtime_.Instance(), this);
      if (window_ == nullptr) break;
      CLIENTCREATESTRUCT client{nullptr, kFirstMdiChildId};
      // MDIS_ALLCHILDSTYLES: the child keeps exactly its own styles, without a system menu or close box.
      mdiClient_ =
          CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | MDIS_ALLCHILDSTYLES,
                          0, 0, 0, 0, window_, nullptr, runtime_.Instance(), &client);
      if (mdiClient_ == nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
      }
      break;
    }
    case FormKind::MdiChild: {
      if (parent == nullptr || parent->kind_ != FormKind::MdiFrame || parent->mdiClient_ == nullptr) {
        throw PlatformError("forms: an MDI child needs its frame");
      }
      frame_ = parent;
      MDICREATESTRUCTW child{};
      child.szClass = kChildClass;
      child.szTitle = caption.c_str();
      child.hOwner = runtime_.Instance();
      child.x = outer.left;
      child.y = outer.top;
      child.cx = width;
      child.cy = height;
      // No system menu: the user closes the program through the frame, never the child alone.
      child.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME;
      child.lParam = reinterpret_cast<LPARAM>(this);
      window_ = reinterpret_cast<HWND>(
          SendMessageW(frame_->mdiClient_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&child)));
      break;
    }
    case FormKind::Dialog: {
      // Owned by the frame: it stays above it, also when the frame is kept above every other window.
      HWND owner = nullptr;
      for (Win32Form* form : runtime_.Forms()) {
        if (form->kind_ == FormKind::MdiFrame && form->IsShown()) owner = form->window_;
      }
      window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kDialogClass, caption.c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, outer.left, outer.top, width,
                                height, owner, nullptr, runtime_.Instance(), this);
      if (window_ != nullptr && design.icon) {
        SendMessageW(window_, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXICON))));
        SendMessageW(window_, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXSMICON))));
      }
      break;
    }
    case FormKind::Hidden:
      window_ = CreateWindowExW(0, kHiddenClass, caption.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                runtime_.Instance(), this);
      break;
  }
  if (window_ == nullptr) throw PlatformError("forms: cannot create the window of " + design.name);
}

void Win32Form::CreateControls(const std::vector<ControlPlace>& order) {
  controls_.resize(designs_.size());
  for (const ControlPlace& place : order) {
    Win32Control* container = place.container ? controls_[*place.container].get() : nullptr;
    const ControlDesign& design = designs_[place.control];
    auto& control = controls_[place.control];
    control = std::make_unique<Win32Control>(runtime_, *this, design,
                                             container != nullptr ? container->Window() : window_, container);
    if (kind_ == FormKind::MdiFrame && design.kind == ControlKind::Strip && container == nullptr) {
      control->MarkDocked();
    }
  }
  for (const auto& control : controls_) {
    // Lines are drawn beneath the controls, like the graphics of a design. A shape's outline stays on top, where
    // the labels it frames would paint over it: its window is the outline alone (see Win32Control::Move).
    if (control->Kind() == ControlKind::Shape || control->Kind() == ControlKind::Line) {
      SetWindowPos(control->Window(), control->Kind() == ControlKind::Shape ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void Win32Form::FitDialogToControls() {
  RECT content{};
  bool any = false;
  for (const auto& control : controls_) {
    if (control->Container() != nullptr) continue;
    const Rect bounds = control->Bounds();
    const RECT rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    content = any ? RECT{std::min(content.left, rect.left), std::min(content.top, rect.top),
                         std::max(content.right, rect.right), std::max(content.bottom, rect.bottom)}
                  : rect;
    any = true;
  }
  if (!any) return;
  // Designed sizes leave room for a title bar far lower than today's: never cut off a control, and keep the
  // design's left margin beyond them.
  RECT client{};
  GetClientRect(window_, &client);
  const LONG wantedWidth = std::max(client.right, content.right + content.left);
  const LONG wantedHeight = std::max(client.bottom, content.bottom + content.left);
  if (wantedWidth == client.right && wantedHeight == client.bottom) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + wantedWidth - client.right,
               outer.bottom - outer.top + wantedHeight - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::CreateMenus(const std::vector<MenuDesign>& designs) {
  if (designs.empty()) return;
  menuBar_ = CreateMenu();
  if (menuBar_ == nullptr) throw PlatformError("forms: cannot create a menu");
  for (const MenuDesign& design : designs) {
    HMENU popup = nullptr;
    if (!design.items.empty()) {
      popup = CreatePopupMenu();
      if (popup == nullptr) throw PlatformError("forms: cannot create a menu");
    }
    // Once the heading holds it, the submenu goes with the bar.
    try {
      menuItems_[design.name] = std::make_unique<Win32MenuItem>(runtime_, menuBar_, design.caption, popup);
    } catch (...) {
      if (popup != nullptr) DestroyMenu(popup);
      throw;
    }
    menus_.push_back(popup);
    if (popup != nullptr) AddMenuItems(popup, design.items);
  }
  // A dialog shows its own bar; an MDI child's shows on the frame; a hidden form's only opens as popups.
  if (kind_ == FormKind::Dialog) SetMenu(window_, menuBar_);
}

void Win32Form::AddMenuItems(HMENU menu, const std::vector<MenuDesign>& designs) {
  for (const MenuDesign& design : designs) {
    HMENU submenu = design.items.empty() ? nullptr : CreatePopupMenu();
    try {
      menuItems_[design.name] = std::make_unique<Win32MenuItem>(runtime_, menu, design.caption, submenu);
    } catch (...) {
      if (submenu != nullptr) DestroyMenu(submenu);
      throw;
    }
    if (submenu != nullptr) AddMenuItems(submenu, design.items);
  }
}

Control& Win32Form::Get(std::string_view name, int index) { return FindControl(controls_, name, index); }

MenuItem& Win32Form::Menu(std::string_view name) { return FindMenuItem(menuItems_, name); }

void Win32Form::SetCaption(std::string_view caption) {
  caption_ = caption;
  // An MDI child's text shows in the frame's title while it is maximized; the MDI procedures see to that.
  if (window_ != nullptr) SetWindowTextW(window_, ToWide(caption_).c_str());
}

HWND Win32Form::TopLevelWindow() const {
  if (kind_ == FormKind::MdiChild) return frame_ != nullptr ? frame_->window_ : nullptr;
  return window_;
}

WindowHandle Win32Form::Handle() const { return IsShown() ? ToHandle(TopLevelWindow()) : 0; }

void Win32Form::Show() {
  runtime_.Run([this] {
    // Load may have closed the form; a hidden form is never shown.
    if (!life_.Load() || kind_ == FormKind::Hidden || IsShown() || window_ == nullptr) return;
    life_.MarkShown();
    runtime_.FormOpened();
    ShowWindowInState();
    if (kind_ == FormKind::MdiChild && frame_ != nullptr) {
      SendMessageW(frame_->mdiClient_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
      if (menuBar_ != nullptr) {
        SendMessageW(frame_->mdiClient_, WM_MDISETMENU, reinterpret_cast<WPARAM>(menuBar_), 0);
        DrawMenuBar(frame_->window_);
        for (const auto& [name, item] : menuItems_) item->ShownIn(frame_->window_);
      }
    }
    if (kind_ == FormKind::Dialog) RestoreFocus(FocusEntry::Opening);
    ReportGeometry();  // the first display's Resize, when showing brought no size change of its own
  });
}

void Win32Form::ShowWindowInState() {
  if (kind_ == FormKind::MdiChild) {
    ShowWindow(window_, SW_SHOW);
    if (wantedState_ == WindowState::Maximized) {
      SendMessageW(frame_->mdiClient_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window_), 0);
    } else if (wantedState_ == WindowState::Minimized) {
      ShowWindow(window_, SW_MINIMIZE);
    }
    return;
  }
  int command = SW_SHOWNORMAL;
  if (wantedState_ == WindowState::Maximized) command = SW_SHOWMAXIMIZED;
  if (wantedState_ == WindowState::Minimized) command = SW_SHOWMINIMIZED;
  ShowWindow(window_, command);
  UpdateWindow(window_);
}

void Win32Form::ShowModal() {
  if (kind_ != FormKind::Dialog) throw PlatformError("only a dialog can be shown modally");
  if (IsShown()) throw PlatformError("the dialog is shown already");
  if (QuitWasRequested()) return;  // the run ends: the dialog would be cancelled at once
  runtime_.Run([this] {
    if (!life_.Load() || window_ == nullptr) return;
    life_.MarkShown();
    runtime_.FormOpened();
    // RelayPad's other windows wait while the dialog is open.
    for (Win32Form* form : runtime_.Forms()) {
      const HWND other = form->TopLevelWindow();
      if (form != this && form->IsShown() && other != nullptr && IsWindowEnabled(other)) {
        EnableWindow(other, FALSE);
        disabledForModal_.push_back(other);
      }
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    RestoreFocus(FocusEntry::Opening);
    ReportGeometry();
    RunModalLoop();
    CloseWindow();  // when something else than Close ended the dialog
  });
}

void Win32Form::RunModalLoop() {
  while (IsShown()) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // Someone asked the thread to quit: the dialog ends, and the request stays for the loop outside.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (got < 0) return;
    if (!IsDialogMessageW(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Win32Form::Close() {
  runtime_.Run([this] { CloseWindow(); });
}

void Win32Form::CloseWindow() {
  life_.Close(
      [this] {
        const std::vector<Win32Form*> children = children_;
        for (Win32Form* child : children) child->CloseWindow();
      },
      [this] {
        runtime_.FormClosed();
        // Enabled again before the dialog goes, so that the activation returns to them, not to another program.
        for (HWND disabled : disabledForModal_) EnableWindow(disabled, TRUE);
        disabledForModal_.clear();
        if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
      });
}

WindowState Win32Form::State() const {
  if (!IsShown() || window_ == nullptr) return wantedState_;
  if (IsIconic(window_)) return WindowState::Minimized;
  if (IsZoomed(window_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Win32Form::SetState(WindowState state) {
  runtime_.Run([&] {
    wantedState_ = state;
    if (!IsShown() || window_ == nullptr || State() == state) return;
    if (kind_ == FormKind::MdiChild) {
      if (state == WindowState::Minimized) {
        ShowWindow(window_, SW_MINIMIZE);
      } else {
        SendMessageW(frame_->mdiClient_, state == WindowState::Maximized ? WM_MDIMAXIMIZE : WM_MDIRESTORE,
                     reinterpret_cast<WPARAM>(window_), 0);
      }
      return;
    }
    int command = SW_RESTORE;
    if (state == WindowState::Maximized) command = SW_MAXIMIZE;
    if (state == WindowState::Minimized) command = SW_MINIMIZE;
    ShowWindow(window_, command);
  });
}

Rect Win32Form::OuterRect() const {
  RECT outer{};
  if (window_ != nullptr) GetWindowRect(window_, &outer);
  return ToRect(outer);
}

void Win32Form::MoveOuter(const Rect& outer) {
  runtime_.Run([&] {
    if (window_ == nullptr) return;
    if (kind_ == FormKind::MdiChild) {
      POINT topLeft{outer.left, outer.top};
      ::ScreenToClient(frame_->mdiClient_, &topLeft);
      if (State() == WindowState::Normal) {
        SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, outer.Width(), outer.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
    }
    if (State() == WindowState::Normal) {
      SetWindowPos(window_, nullptr, outer.left, outer.top, outer.Width(), outer.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    // A maximized or minimized window keeps the rectangle for when it is restored.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    placement.rcNormalPosition = {outer.left, outer.top, outer.right, outer.bottom};
    SetWindowPlacement(window_, &placement);
  });
}

int Win32Form::ClientWidth() const {
  RECT client{};
  if (window_ != nullptr) GetClientRect(window_, &client);
  return client.right;
}

int Win32Form::ClientHeight() const {
  RECT client{};
  if (window_ != nullptr) GetClientRect(window_, &client);
  return client.bottom;
}

double Win32Form::FontPoints() const { return runtime_.FontPoints(); }

Point Win32Form::ScreenToClient(Point screen) const {
  POINT point{screen.x, screen.y};
  if (window_ != nullptr) ::ScreenToClient(window_, &point);
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

Control* Win32Form::ChildAt(Point client) { return ControlAt(designs_, controls_, client); }

void Win32Form::TrackPopupMenu(int position, Point screen) {
  if (position < 0 || position >= static_cast<int>(menus_.size()) || QuitWasRequested()) return;
  const HMENU menu = menus_[static_cast<std::size_t>(position)];
  if (menu == nullptr || window_ == nullptr) return;
  // The menu works with the window the user is in: RelayPad's frame, which must be the active window for the
  // menu to take keys and to close when the user clicks elsewhere.
  HWND owner = window_;
  for (Win32Form* form : runtime_.Forms()) {
    if (form->kind_ == FormKind::MdiFrame && form->IsShown()) owner = form->window_;
  }
  if (GetForegroundWindow() != owner) SetForegroundWindow(owner);
  // Items are chosen with the left button only, as in RelayPad's other menus.
  runtime_.Run([&] {
    const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                        screen.x, screen.y, 0, owner, nullptr);
    if (chosen > 0) PostMessageW(window_, kRunMenuItem, static_cast<WPARAM>(chosen), 0);
  });
}

bool Win32Form::HandleAccessKey(char32_t key) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (key == 0 || controls_[i]->AccessKey() != key) continue;
    if (const std::optional<std::size_t> target = AccessKeyTarget(designs_, i)) controls_[*target]->SetFocus();
    return true;
  }
  return false;
}

void Win32Form::StripChanged() {
  if (kind_ == FormKind::MdiFrame) LayoutFrame();
}

void Win32Form::LayoutFrame() {
  if (window_ == nullptr || mdiClient_ == nullptr || IsIconic(window_)) return;
  RECT client{};
  GetClientRect(window_, &client);
  int top = 0;
  for (const auto& control : controls_) {
    if (!control->IsDocked() || !control->IsVisible()) continue;
    const int height = control->Bounds().Height();
    SetWindowPos(control->Window(), nullptr, 0, top, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    top += height;
  }
  MoveWindow(mdiClient_, 0, top, client.right, std::max(0, static_cast<int>(client.bottom) - top), TRUE);
}

void Win32Form::ReportGeometry() {
  life_.Report({.state = State(), .width = ClientWidth(), .height = ClientHeight()});
}

void Win32Form::RestoreFocus(FocusEntry entry) {
  HWND target = nullptr;
  if (lastFocus_ != nullptr && lastFocus_->IsVisible() && lastFocus_->IsEnabled()) target = lastFocus_->Window();
  if (target == nullptr) target = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (target == nullptr) return;
  // As the system's dialogs do: a field the user moves into, not one the focus merely returns to, is selected
  // whole, so that typing replaces it.
  if (entry == FocusEntry::Opening) SelectWholeField(target);
  ::SetFocus(target);
}

void Win32Form::SelectWholeField(HWND control) {
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(control, EM_SETSEL, 0, -1);
}

Win32Control* Win32Form::ControlOf(HWND window) const {
  for (const auto& control : controls_) {
    if (control->Window() == window) return control.get();
  }
  return nullptr;
}

Win32Control* Win32Form::CancelButton() const {
  for (const auto& control : controls_) {
    if (control->IsCancelButton() && control->IsVisible() && control->IsEnabled()) return control.get();
  }
  return nullptr;
}

LRESULT Win32Form::DefaultButtonId() const {
  const Win32Control* focused = ControlOf(GetFocus());
  const Win32Control* button = focused != nullptr && focused->Kind() == ControlKind::Button ? focused : nullptr;
  for (const auto& control : controls_) {
    if (button == nullptr && control->IsDefaultButton() && control->IsVisible() && control->IsEnabled()) {
      button = control.get();
    }
  }
  if (button == nullptr) return 0;
  return MAKELRESULT(GetDlgCtrlID(button->Window()), DC_HASDEFID);
}

// ---------------------------------------------------------------------------
// Window procedures

LRESULT CALLBACK Win32Form::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, false);
  if (self == nullptr) return DefFrameProcW(window, nullptr, message, wParam, lParam);
  if (const std::optional<LRESULT> handled = self->HandleCommon(window, message, wParam, lParam)) return *handled;
  return self->DefaultProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, true);
  if (self == nullptr) return DefMDIChildProcW(window, message, wParam, lParam);
  if (const std::optional<LRESULT> handled = self->HandleCommon(window, message, wParam, lParam)) return *handled;
  return self->DefaultProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, false);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (const std::optional<LRESULT> handled = self->HandleCommon(window, message, wParam, lParam)) return *handled;
  return self->DefaultProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The strip's buttons are the form's controls: their notifications go to the form's window.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
      return SendMessageW(GetParent(window), message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT Win32Form::DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  switch (kind_) {
    case FormKind::MdiFrame:
      return DefFrameProcW(window, mdiClient_, message, wParam, lParam);
    case FormKind::MdiChild:
      return DefMDIChildProcW(window, message, wParam, lParam);
    case FormKind::Dialog:
    case FormKind::Hidden:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> Win32Form::HandleCommon(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto from = reinterpret_cast<HWND>(lParam);
      const WORD id = LOWORD(wParam);
      if (from != nullptr) {
        if (Win32Control* control = ControlOf(from)) {
          control->Notified(HIWORD(wParam));
          return 0;
        }
        return std::nullopt;
      }
      if (kind_ == FormKind::Dialog && (id == IDOK || id == IDCANCEL)) {
        // Esc; Enter without a default button does nothing.
        if (Win32Control* cancel = id == IDCANCEL ? CancelButton() : nullptr) runtime_.Call(cancel->on.Click);
        return 0;
      }
      if (Win32MenuItem* item = runtime_.MenuItem(id)) {
        runtime_.Call(item->Click);
        return 0;
      }
      return std::nullopt;
    }
    case kRunMenuItem:
      if (Win32MenuItem* item = runtime_.MenuItem(static_cast<WORD>(wParam))) runtime_.Call(item->Click);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), FormsRuntime::kLightGrey);
      return reinterpret_cast<LRESULT>(runtime_.LightGrey());
    case WM_DRAWITEM:
      if (Win32Control* control = ControlOf(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem)) {
        control->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return std::nullopt;
    case WM_VSCROLL:
      if (Win32Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
        control->Scrolled(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
      }
      return std::nullopt;
    case DM_GETDEFID:
      if (kind_ == FormKind::Dialog) return DefaultButtonId();
      return std::nullopt;
    case WM_SYSCHAR:
      if (kind_ != FormKind::Dialog && HandleAccessKey(SmallLetter(static_cast<char32_t>(wParam)))) return 0;
      return std::nullopt;
    case WM_CLOSE:
      if (kind_ == FormKind::MdiFrame) {
        CloseWindow();
      } else if (kind_ == FormKind::Dialog) {
        if (Win32Control* cancel = CancelButton()) {
          runtime_.Call(cancel->on.Click);
        } else {
          CloseWindow();
        }
      }
      // The child has no close box; the user closes the program through the frame.
      return 0;
    case WM_ENDSESSION:
      // Windows is shutting down: the program ends as when the frame is closed, settings written, and no
      // dialog or message box opens any more.
      if (kind_ == FormKind::MdiFrame && wParam) {
        RequestQuit();
        CloseWindow();
      }
      return 0;
    case WM_SIZE:
      if (kind_ == FormKind::MdiFrame) {
        LayoutFrame();
        ReportGeometry();
        return 0;  // not to the frame procedure, which would give the MDI client the strips' room
      }
      ReportGeometry();
      return std::nullopt;
    case WM_ACTIVATE:
      if (kind_ == FormKind::Dialog && LOWORD(wParam) != WA_INACTIVE) {
        RestoreFocus(FocusEntry::Return);
        return 0;
      }
      return std::nullopt;
    case WM_SETFOCUS:
      if (kind_ == FormKind::MdiChild || kind_ == FormKind::Dialog) {
        const LRESULT result = DefaultProc(window, message, wParam, lParam);
        RestoreFocus(FocusEntry::Return);
        return result;
      }
      return std::nullopt;
    case WM_NEXTDLGCTL: {
      // The dialog manager asks for it when a label's access key is pressed: the label, then the control after.
      if (kind_ != FormKind::Dialog) return std::nullopt;
      const HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                              : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (target != nullptr) {
        SelectWholeField(target);
        ::SetFocus(target);
      }
      return 0;
    }
    case WM_NCDESTROY: {
      const LRESULT result = DefaultProc(window, message, wParam, lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (window == window_) window_ = nullptr;
      if (kind_ == FormKind::MdiFrame) mdiClient_ = nullptr;
      return result;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace relaypad::platform::win32
