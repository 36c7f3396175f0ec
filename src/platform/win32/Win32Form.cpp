#include "platform/win32/Win32Form.h"

#include <algorithm>

#include "platform/AccessKeys.h"
#include "platform/FormParts.h"
#include "platform/LetterCase.h"
#include "platform/QuitRequest.h"
#include "platform/Twips.h"
#include "platform/win32/ChildWindow.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/FormsRuntime.h"
#include "platform/win32/FrameWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/HiddenWindow.h"
#include "platform/win32/ProgramIcon.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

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

std::unique_ptr<FormWindow> WindowOfKind(FormKind kind, Win32Form& form) {
  switch (kind) {
    case FormKind::MdiFrame:
      return std::make_unique<FrameWindow>(form);
    case FormKind::MdiChild:
      return std::make_unique<ChildWindow>(form);
    case FormKind::Dialog:
      return std::make_unique<DialogWindow>(form);
    case FormKind::Hidden:
      return std::make_unique<HiddenWindow>(form);
  }
  throw PlatformError("forms: unknown form kind");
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
      kindWindow_(WindowOfKind(design.kind, *this)),
      caption_(design.caption) {
  // Checked before there is a window, which a throwing constructor would leave behind.
  const std::vector<ControlPlace> order = ContainerOrder(designs_);
  window_ = kindWindow_->Create(design, DesignRect(design, runtime_.Dpi()), parent);
  if (window_ == nullptr) throw PlatformError("forms: cannot create the window of " + design.name);
  runtime_.AddForm(*this);
  CreateControls(order);
  kindWindow_->Built(CreateMenus(design.menus));
}

Win32Form::~Win32Form() {
  life_.Forget();
  if (IsShown()) runtime_.FormClosed();
  runtime_.RemoveForm(*this);
  if (frame_ != nullptr) std::erase(frame_->children_, this);
  for (Win32Form* child : children_) child->frame_ = nullptr;
  if (window_ != nullptr) {
    // A menu bar belongs to its form, not to the window that shows it.
    const HWND shownIn = TopLevelWindow();
    if (shownIn != nullptr && menuBar_ != nullptr && GetMenu(shownIn) == menuBar_) SetMenu(shownIn, nullptr);
    kindWindow_->Destroy();
  }
  menuItems_.clear();
  controls_.clear();
  if (menuBar_ != nullptr) DestroyMenu(menuBar_);
}

void Win32Form::CreateControls(const std::vector<ControlPlace>& order) {
  controls_.resize(designs_.size());
  for (const ControlPlace& place : order) {
    Win32Control* container = place.container ? controls_[*place.container].get() : nullptr;
    controls_[place.control] = std::make_unique<Win32Control>(
        runtime_, *this, designs_[place.control], container != nullptr ? container->Window() : window_, container);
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

HMENU Win32Form::CreateMenus(const std::vector<MenuDesign>& designs) {
  if (designs.empty()) return nullptr;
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
  return menuBar_;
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

WindowHandle Win32Form::Handle() const { return IsShown() ? ToHandle(TopLevelWindow()) : 0; }

void Win32Form::Show() {
  runtime_.Run([this] {
    // Load may have closed the form.
    if (!life_.Load() || !kindWindow_->Shows() || IsShown() || window_ == nullptr) return;
    life_.MarkShown();
    runtime_.FormOpened();
    kindWindow_->Show(wantedState_);
    ReportGeometry();  // the first display's Resize, when showing brought no size change of its own
  });
}

void Win32Form::ShowModal() {
  auto* dialog = dynamic_cast<DialogWindow*>(kindWindow_.get());
  if (dialog == nullptr) throw PlatformError("only a dialog can be shown modally");
  if (IsShown()) throw PlatformError("the dialog is shown already");
  if (QuitWasRequested()) return;  // the run ends: the dialog would be cancelled at once
  runtime_.Run([this, dialog] {
    if (!life_.Load() || window_ == nullptr) return;
    life_.MarkShown();
    runtime_.FormOpened();
    dialog->RunModal();
    CloseWindow();  // when something else than Close ended the dialog
  });
}

void Win32Form::Close() {
  runtime_.Run([this] { CloseWindow(); });
}

void Win32Form::CloseWindow() {
  life_.Close([this] { kindWindow_->CloseChildren(); },
              [this] {
                runtime_.FormClosed();
                kindWindow_->Hide();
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
    kindWindow_->SetState(state);
  });
}

Rect Win32Form::OuterRect() const {
  RECT outer{};
  if (window_ != nullptr) GetWindowRect(window_, &outer);
  return {static_cast<int>(outer.left), static_cast<int>(outer.top), static_cast<int>(outer.right),
          static_cast<int>(outer.bottom)};
}

void Win32Form::MoveOuter(const Rect& outer) {
  runtime_.Run([&] {
    if (window_ != nullptr) kindWindow_->MoveOuter(outer);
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

void Win32Form::SetMinimumClientSize(int width, int height) {
  minimumClient_ = {std::max(width, 0), std::max(height, 0)};
  // The frame holds the least size of itself and of its child.
  Win32Form* frame = kind_ == FormKind::MdiChild ? frame_ : this;
  if (frame != nullptr) runtime_.Run([frame] { frame->kindWindow_->MinimumChanged(); });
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
  HWND owner = runtime_.ShownFrame();
  if (owner == nullptr) owner = window_;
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

void Win32Form::ChangeDpi(int from, int to) {
  for (const auto& control : controls_) control->ChangeDpi(from, to);
  kindWindow_->StripChanged();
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

// ---------------------------------------------------------------------------
// Window procedures

LRESULT CALLBACK Win32Form::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, false);
  if (self == nullptr) return DefFrameProcW(window, nullptr, message, wParam, lParam);
  return self->Dispatch(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, true);
  if (self == nullptr) return DefMDIChildProcW(window, message, wParam, lParam);
  return self->Dispatch(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = FormOf(window, message, lParam, false);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The strip's buttons are the form's controls: their notifications go to the form's window.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return SendMessageW(GetParent(window), message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT Win32Form::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<LRESULT> handled = kindWindow_->Handle(window, message, wParam, lParam)) return *handled;
  if (const std::optional<LRESULT> handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  return kindWindow_->DefaultProc(window, message, wParam, lParam);
}

std::optional<LRESULT> Win32Form::HandleCommon(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto from = reinterpret_cast<HWND>(lParam);
      if (from != nullptr) {
        if (Win32Control* control = ControlOf(from)) {
          control->Notified(HIWORD(wParam));
          return 0;
        }
        return std::nullopt;
      }
      if (Win32MenuItem* item = runtime_.MenuItem(LOWORD(wParam))) {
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
    case WM_MEASUREITEM: {
      // Asked while a list is being made and again once it has its font: a line of the font it has.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_COMBOBOX) return std::nullopt;
      const HWND list = GetDlgItem(window, static_cast<int>(measure->CtlID));
      if (list == nullptr) return std::nullopt;
      measure->itemHeight = static_cast<UINT>(Win32Control::LineHeight(list));
      return TRUE;
    }
    case WM_VSCROLL:
      if (Win32Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
        control->Scrolled(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
      }
      return std::nullopt;
    case WM_SIZE:
      ReportGeometry();
      return std::nullopt;
    case WM_DPICHANGED: {
      // A top-level window went to a screen of another density: the system's suggested rectangle keeps it
      // where it was, the size scaled; the resize lays the forms out again with the new fonts.
      runtime_.ChangeDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SYSCHAR:
      if (HandleAccessKey(SmallLetter(static_cast<char32_t>(wParam)))) return 0;
      return std::nullopt;
    case WM_CLOSE:
      // Only a frame or a dialog has a close box; the user closes the program through the frame.
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = kindWindow_->DefaultProc(window, message, wParam, lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (window == window_) window_ = nullptr;
      kindWindow_->Destroyed();
      return result;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace relaypad::platform::win32
