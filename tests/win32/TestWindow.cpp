/*
 * Puts a real window with an edit box on a thread of its own and lets the test thread drive it.
 * The constructor starts Run and waits on created_; Run then dispatches messages to WindowProc
 * until the window is destroyed. WindowProc finds its TestWindow through a window property.
 * Closing and hanging are requested by posted messages, while hanging_ and released_ tell each
 * thread how far the other is.
 */
#include "TestWindow.h"

#include <chrono>
#include <stdexcept>

#include "platform/win32/ClipboardData.h"
#include "platform/win32/SentMessages.h"

namespace relaypad::platform::win32 {
namespace {

constexpr wchar_t kClass[] = L"RelayPadTestWindow";
constexpr wchar_t kClosesOnChange[] = L"RelayPadTestClosesOnChange";
constexpr wchar_t kObject[] = L"RelayPadTestWindowObject";
constexpr UINT kHang = WM_APP + 1;
constexpr UINT kCopyDelayedAndHang = WM_APP + 2;
// Longer than one wait of the keystroke sender for a receiver, shorter than two.
constexpr DWORD kLongestHangMs = 8000;

}  // namespace

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Windows may send this during creation, before the edit box exists, hence the null check.
    case WM_SIZE: {
      HWND edit = GetWindow(window, GW_CHILD);
      if (edit != nullptr) MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        if (HWND edit = GetWindow(window, GW_CHILD)) SetFocus(edit);
      }
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != EN_CHANGE) return 0;
      // Posted, so it comes before any further key.
      if (GetPropW(window, kClosesOnChange) != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
      if (auto* self = static_cast<TestWindow*>(GetPropW(window, kObject))) self->Changed();
      return 0;
    case WM_RENDERFORMAT:
      if (wParam == CF_UNICODETEXT) SetClipboardData(CF_UNICODETEXT, GlobalText(std::wstring_view(L"rendered")));
      return 0;
    case kCopyDelayedAndHang:
      if (OpenClipboard(window)) {
        EmptyClipboard();
        // A null handle only promises the format: Windows asks for it with WM_RENDERFORMAT once
        // someone fetches it. EmptyClipboard has made this window the owner that is asked.
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
      }
      [[fallthrough]];
    case kHang: {
      auto* self = static_cast<TestWindow*>(GetPropW(window, kObject));
      // Set before the wait, as HangAfter polls it. The thread blocks inside its window procedure,
      // so it answers neither posted nor sent messages.
      self->hanging_ = true;
      WaitForSingleObject(self->released_, kLongestHangMs);
      self->hanging_ = false;
      return 0;
    }
    case WM_DESTROY:
      RemovePropW(window, kClosesOnChange);
      RemovePropW(window, kObject);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

TestWindow::TestWindow(const std::wstring& title, Closes closes)
    : created_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      released_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([this, title, closes] { Run(title, closes); });
  // Run writes window_ and edit_ before it signals, so they can be read without a lock afterwards.
  WaitForSingleObject(created_, INFINITE);
  if (window_ == nullptr) {
    thread_.join();
    throw std::runtime_error("test window not created");
  }
}

TestWindow::~TestWindow() {
  // A hanging thread cannot handle WM_CLOSE, so it is let go first. The events are closed last,
  // once Close has joined the thread that waits on them.
  Release();
  Close();
  CloseHandle(created_);
  CloseHandle(released_);
}

void TestWindow::Run(const std::wstring& title, Closes closes) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClass;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  // Fails for a second window in the same process, which does not matter: the class is registered
  // already.
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 400, 300,
                            nullptr, nullptr, instance, nullptr);
  if (window_ != nullptr) {
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 0,
                            0, 400, 300, window_, nullptr, instance, nullptr);
    // Zero lifts the default text limit, so that long texts are not cut.
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    SetFocus(edit_);  // the window was activated before its edit box existed
    SetPropW(window_, kObject, this);
    if (closes == Closes::OnFirstChange) SetPropW(window_, kClosesOnChange, reinterpret_cast<HANDLE>(1));
  }
  SetEvent(created_);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::wstring TestWindow::Text() const {
  const auto length = static_cast<std::size_t>(SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  // The buffer has room for the closing null, which the returned count leaves out: for "abc", 4
  // characters are offered and 3 kept.
  text.resize(static_cast<std::size_t>(
      SendMessageW(edit_, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void TestWindow::Activate() const {
  SetForegroundWindow(window_);
  if (!Eventually([this] { return GetForegroundWindow() == window_; })) {
    throw std::runtime_error("test window not activated");
  }
}

void TestWindow::Close() {
  // A second call, such as the destructor's after a test's own, finds the thread joined and does
  // nothing.
  if (!thread_.joinable()) return;
  PostMessageW(window_, WM_CLOSE, 0, 0);
  // The window's thread may wait on this one meanwhile (a clipboard fetch): serve it until it is done.
  WaitHandlingSentMessages([this] { return !IsWindow(window_); }, std::chrono::seconds(10),
                           std::chrono::milliseconds(5));
  thread_.join();
}

void TestWindow::Hang() { HangAfter(kHang); }

void TestWindow::CopyDelayedAndHang() { HangAfter(kCopyDelayedAndHang); }

void TestWindow::HangAfter(UINT request) {
  // The event stays set after a Release and would end the next hang at once.
  ResetEvent(released_);
  PostMessageW(window_, request, 0, 0);
  if (!Eventually([this] { return hanging_.load(); })) throw std::runtime_error("test window not hanging");
}

void TestWindow::Release() { SetEvent(released_); }

void TestWindow::OnNextChange(std::function<void()> action) {
  const std::lock_guard lock(changeLock_);
  onNextChange_ = std::move(action);
}

void TestWindow::Changed() {
  std::function<void()> action;
  {
    const std::lock_guard lock(changeLock_);
    // Taken out under the lock, so it runs once; run outside the lock, so the action may itself
    // call OnNextChange.
    action.swap(onNextChange_);
  }
  if (action) action();
}

bool Eventually(const std::function<bool()>& condition) {
  return WaitHandlingSentMessages(condition, std::chrono::seconds(5), std::chrono::milliseconds(5));
}

std::vector<COLORREF> Pixels(HWND window) {
  RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT area{};
  GetClientRect(window, &area);
  // Not clipped by the children: what the screen shows where they overlap.
  HDC dc = GetDCEx(window, nullptr, DCX_CACHE);
  // Row by row: in an area 400 wide, the pixel at x 3, y 2 is element 2 * 400 + 3 = 803.
  std::vector<COLORREF> pixels;
  for (int y = 0; y < area.bottom; ++y) {
    for (int x = 0; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(window, dc);
  return pixels;
}

}  // namespace relaypad::platform::win32
