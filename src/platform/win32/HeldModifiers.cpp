#include "platform/win32/HeldModifiers.h"

#include <algorithm>
#include <future>
#include <iterator>

#include "platform/win32/SentMessages.h"

namespace relaypad::platform::win32 {
namespace {

using namespace std::chrono_literals;

constexpr WORD kModifiers[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                               VK_LMENU,  VK_RMENU,  VK_LWIN,     VK_RWIN};

// Unassigned in every keyboard layout; its release, sent last, tells when the watch has seen every key before.
constexpr WORD kCaughtUpKey = 0x9F;
// How long the watch is given to catch up (Windows gives a hook 2 s for a key at most, Wine too).
constexpr auto kCatchUpBound = 3000ms;

bool IsDown(WORD key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// A hook may name either side's key by the shared code: that release counts for both sides.
bool Names(DWORD reported, WORD key) {
  if (reported == key) return true;
  switch (reported) {
    case VK_SHIFT:
      return key == VK_LSHIFT || key == VK_RSHIFT;
    case VK_CONTROL:
      return key == VK_LCONTROL || key == VK_RCONTROL;
    case VK_MENU:
      return key == VK_LMENU || key == VK_RMENU;
    default:
      return false;
  }
}

// The watch of the hook's thread; a hook procedure gets no pointer of its own.
thread_local HeldModifiers* watching = nullptr;

}  // namespace

HeldModifiers::HeldModifiers(const InputSink& send) : send_(send) {
  if (std::none_of(std::begin(kModifiers), std::end(kModifiers), IsDown)) return;
  // Watched from before the keys are read, so that no release of the user's goes unseen.
  const bool watched = Watch();
  std::vector<INPUT> releases;
  for (WORD key : kModifiers) {
    if (IsDown(key)) {
      released_.push_back(key);
      releases.push_back(KeyEvent(key, true));
    }
  }
  // Unwatched, whether the user lets go could not be told: the keys are released for good, since pressing one
  // again could leave it stuck.
  if (!watched) released_.clear();
  try {
    SendAll(send_, releases);
  } catch (...) {
    StopWatch();
    throw;
  }
}

HeldModifiers::~HeldModifiers() {
  if (!watch_.joinable()) return;
  // A release of the user's that the watch has not handled yet would go unseen: the keys are pressed again only
  // once it has caught up.
  std::vector<INPUT> last{KeyEvent(kCaughtUpKey, true)};
  if (send_(1, last.data()) != 1 ||
      !WaitHandlingSentMessages([this] { return caughtUp_.load(); }, kCatchUpBound, 2ms)) {
    released_.clear();
  }
  std::vector<INPUT> presses;
  std::vector<WORD> pressed;
  for (std::size_t i = 0; i < kCount; ++i) {
    const WORD key = kModifiers[i];
    if (std::find(released_.begin(), released_.end(), key) != released_.end() && !letGo_[i] && !IsDown(key)) {
      presses.push_back(KeyEvent(key, false));
      pressed.push_back(key);
    }
  }
  if (!presses.empty() && send_(static_cast<UINT>(presses.size()), presses.data()) == presses.size()) {
    // Down again when the delivery ends, so that whatever comes next finds the keys as the user holds them.
    WaitHandlingSentMessages([&] { return std::all_of(pressed.begin(), pressed.end(), IsDown); }, 500ms, 2ms);
  }
  StopWatch();
}

void HeldModifiers::StopWatch() {
  if (!watch_.joinable()) return;
  PostThreadMessageW(watchThread_, WM_QUIT, 0, 0);
  watch_.join();
}

// A thread of its own handles the hook's calls: Windows waits for them before it passes on any key, so they
// must not wait for the typing.
bool HeldModifiers::Watch() {
  std::promise<bool> started;
  std::future<bool> hooked = started.get_future();
  watch_ = std::thread([this, &started] {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue that WM_QUIT is posted to
    watching = this;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0);
    watchThread_ = GetCurrentThreadId();
    started.set_value(hook != nullptr);
    if (hook == nullptr) return;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    UnhookWindowsHookEx(hook);
  });
  if (hooked.get()) return true;
  watch_.join();
  return false;
}

LRESULT CALLBACK HeldModifiers::OnKey(int code, WPARAM message, LPARAM event) {
  const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
  if (code == HC_ACTION && watching != nullptr && (key->flags & LLKHF_UP) != 0) {
    if (key->dwExtraInfo == kOwnInput) {
      if (key->vkCode == kCaughtUpKey) watching->caughtUp_ = true;
    } else {
      for (std::size_t i = 0; i < kCount; ++i) {
        if (Names(key->vkCode, kModifiers[i])) watching->letGo_[i] = true;
      }
    }
  }
  return CallNextHookEx(nullptr, code, message, event);
}

}  // namespace relaypad::platform::win32
