#include "platform/win32/Win32Forms.h"

#include "platform/QuitRequest.h"
#include "platform/win32/FormsRuntime.h"
#include "platform/win32/OwnedMessageBox.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {
namespace {

// A message box's title while no frame carries it.
constexpr wchar_t kProgramTitle[] = L"RelayPad";

// Bounds one delivery so that a source that is always ready cannot keep PumpEvents from returning.
constexpr int kMaxMessagesPerDelivery = 1024;

// Its call, in this thread's message retrieval, is what ends the pump's wait when another program is activated.
void CALLBACK ForegroundChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

BOOL CALLBACK CollectScreen(HMONITOR monitor, HDC, LPRECT, LPARAM screens) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& area = info.rcMonitor;
    reinterpret_cast<std::vector<Rect>*>(screens)->push_back(
        {static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
         static_cast<int>(area.bottom)});
  }
  return TRUE;
}

}  // namespace

struct Win32Forms::Impl {
  Impl() {
    Win32Form::RegisterClasses(runtime);
    foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, ForegroundChanged,
                                     0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  }
  ~Impl() {
    if (foregroundHook != nullptr) UnhookWinEvent(foregroundHook);
  }

  // Delivers what is pending; true when there was anything.
  bool DeliverPending() {
    bool delivered = false;
    MSG message;
    for (int count = 0; count < kMaxMessagesPerDelivery && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
         ++count) {
      delivered = true;
      // The quit request of a modal loop is not for RelayPad's own loop, which ends when its windows have.
      if (message.message == WM_QUIT) continue;
      if (IsDialogMessageOfModelessDialog(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return delivered;
  }

  // A dialog shown modeless still moves the focus with Tab and presses its buttons with Enter and Esc.
  bool IsDialogMessageOfModelessDialog(MSG& message) {
    const HWND topLevel = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    for (Win32Form* form : runtime.Forms()) {
      if (form->Kind() == FormKind::Dialog && form->IsShown() && form->ClientWindow() == topLevel) {
        return IsDialogMessageW(topLevel, &message) != 0;
      }
    }
    return false;
  }

  // The window a message box belongs to: RelayPad's active window (a dialog the message is about), else its
  // frame.
  HWND MessageBoxOwner() const {
    const HWND active = GetActiveWindow();
    for (const Win32Form* form : runtime.Forms()) {
      if (active != nullptr && form->IsShown() && form->TopLevelWindow() == active) return active;
    }
    return runtime.ShownFrame();
  }

  // The program's title, which its frame carries.
  std::wstring MessageBoxTitle() const {
    for (const Win32Form* form : runtime.Forms()) {
      if (form->Kind() == FormKind::MdiFrame) return ToWide(form->Caption());
    }
    return kProgramTitle;
  }

  FormsRuntime runtime;
  HWINEVENTHOOK foregroundHook = nullptr;
};

Win32Forms::Win32Forms() : impl_(std::make_unique<Impl>()) {}

Win32Forms::~Win32Forms() = default;

bool Win32Forms::QuitRequested() const { return QuitWasRequested(); }

std::unique_ptr<Form> Win32Forms::CreateForm(const FormDesign& design, Form* parent) {
  auto* frame = dynamic_cast<Win32Form*>(parent);
  if (parent != nullptr && frame == nullptr)
    throw PlatformError("a form's parent must come from the same runtime");
  return std::make_unique<Win32Form>(impl_->runtime, design, frame);
}

int Win32Forms::PumpEvents(std::chrono::milliseconds wait) {
  impl_->runtime.Run([this, wait] {
    if (impl_->DeliverPending() || wait.count() <= 0) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    impl_->DeliverPending();
  });
  return impl_->runtime.OpenForms();
}

void Win32Forms::MessageBox(std::string_view text) {
  if (QuitRequested()) return;
  const std::wstring wide = ToWide(text);
  impl_->runtime.Run([&] {
    OwnedMessageBox(impl_->MessageBoxOwner(), wide, impl_->MessageBoxTitle(), MB_ICONEXCLAMATION | MB_OK);
  });
}

void Win32Forms::Beep() { MessageBeep(MB_ICONEXCLAMATION); }

int Win32Forms::Dpi() const { return impl_->runtime.Dpi(); }

int Win32Forms::MenuLineHeight() const { return GetSystemMetrics(SM_CYMENU); }

// The keyboard's state as of the message being handled, which is the typed key's.
bool Win32Forms::ShiftWithKey() const { return GetKeyState(VK_SHIFT) < 0; }

std::vector<Rect> Win32Forms::Screens() const {
  std::vector<Rect> screens;
  EnumDisplayMonitors(nullptr, nullptr, CollectScreen, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

}  // namespace relaypad::platform::win32
