#include "platform/wayland/WaylandKeystrokeSender.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>

#include "platform/KeyDescription.h"
#include "platform/QuitRequest.h"
#include "platform/wayland/UniqueFd.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeymap.h"
#include "platform/wayland/virtual-keyboard-client.h"
#include "platform/x11/X11ProcessState.h"

namespace relaypad::platform::wayland {
namespace {

using namespace std::chrono_literals;

// The pace: at most 64 keystrokes every 40 ms (about 1,600 a second). The compositor disconnects a receiver
// whose unread keys fill its socket: unpaced that takes a pause of well under a second, at this pace one of
// about two seconds. A receiver stopped outright is waited for instead (kStoppedPatience).
constexpr std::size_t kStrokesPerBurst = 64;
constexpr auto kBurstPeriod = 40ms;
// How long a receiver whose process is stopped (a stop signal, a debugger) is waited for before a burst.
constexpr auto kStoppedPatience = 30s;
constexpr auto kStatePoll = 10ms;
// Requests written between two flushes: a key request is 20 bytes, so these stay well inside libwayland's
// 4 KiB buffer.
constexpr std::size_t kRequestsPerFlush = 32;
constexpr std::uint32_t kKeymapFormatXkbV1 = 1;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Writes requests, flushing after every few so the socket never overfills.
class RequestRun {
 public:
  explicit RequestRun(WaylandConnection& connection) : connection_(connection) {}
  void Written() {
    if (++written_ >= kRequestsPerFlush) {
      connection_.Flush();
      written_ = 0;
    }
  }

 private:
  WaylandConnection& connection_;
  std::size_t written_ = 0;
};

}  // namespace

WaylandKeystrokeSender::WaylandKeystrokeSender(WaylandConnection& connection, WindowSystem& windows)
    : connection_(connection), windows_(windows) {
  if (connection.keyboardManager() == nullptr || connection.seat() == nullptr) {
    throw PlatformError("keystrokes cannot be sent (no virtual keyboard)");
  }
  // Made once: the first keys of a newly made keyboard can be lost where the seat has no other keyboard.
  keyboard_ =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.keyboardManager(), connection.seat());
  UploadKeymap(WaylandKeymap({}).Text());
  connection_.Roundtrip();
}

WaylandKeystrokeSender::~WaylandKeystrokeSender() {
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  connection_.Flush();
}

void WaylandKeystrokeSender::UploadKeymap(const std::string& text) {
  if (text == keymap_) return;
  const UniqueFd file(memfd_create("relaypad-keymap", MFD_CLOEXEC));
  // The size sent counts the terminating NUL, which XKB's reader expects in the mapping.
  const std::size_t size = text.size() + 1;
  if (file.get() < 0 || write(file.get(), text.c_str(), size) != static_cast<ssize_t>(size)) {
    throw PlatformError("cannot make the keymap for the keystrokes");
  }
  connection_.Flush();
  zwp_virtual_keyboard_v1_keymap(keyboard_, kKeymapFormatXkbV1, file.get(), static_cast<std::uint32_t>(size));
  connection_.Flush();  // the descriptor is sent with it, so it may close once out
  keymap_ = text;
}

bool WaylandKeystrokeSender::ReceiverReady(WindowHandle receiver, TaskHandle task) {
  const auto patience = std::chrono::steady_clock::now() + kStoppedPatience;
  for (;;) {
    if (QuitWasRequested()) return false;
    connection_.Roundtrip();
    if (windows_.GetActiveWindow() != receiver) return false;
    if (task == 0 || !x11::IsProcessStopped(task)) return true;
    if (std::chrono::steady_clock::now() >= patience) return false;
    connection_.DispatchUntil([] { return false; }, kStatePoll);
  }
}

SendResult WaylandKeystrokeSender::SendKeys(WindowHandle receiver, std::string_view description) {
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyDescription(description);
  if (!strokes) throw PlatformError("malformed key description");
  if (receiver == 0) return LostOrStopped();
  const TaskHandle task = windows_.GetWindowTask(receiver);
  if (!ReceiverReady(receiver, task)) return LostOrStopped();
  const WaylandKeymap keymap(*strokes);
  UploadKeymap(keymap.Text());
  RequestRun run(connection_);
  // A key that types nothing first: a seat with another keyboard (the user's) switches to this one on a key, and
  // a modifier set before that switch can be lost, so Shift+Insert would arrive as Insert.
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), WaylandKeymap::VoidInputCode(), kPressed);
  run.Written();
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), WaylandKeymap::VoidInputCode(), kReleased);
  run.Written();
  auto burstStart = std::chrono::steady_clock::now();
  std::size_t inBurst = 0;
  for (const KeyStroke& stroke : *strokes) {
    const std::optional<std::uint32_t> key = keymap.KeyOf(stroke);
    if (!key) continue;
    if (inBurst == kStrokesPerBurst) {
      connection_.Flush();
      const auto due = burstStart + kBurstPeriod;
      connection_.DispatchUntil([due] { return std::chrono::steady_clock::now() >= due; }, kBurstPeriod);
      if (!ReceiverReady(receiver, task)) return LostOrStopped();
      burstStart = std::chrono::steady_clock::now();
      inBurst = 0;
    }
    const std::uint32_t modifiers = WaylandKeymap::ModifiersOf(stroke);
    if (modifiers != 0) {
      zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers, 0, 0, 0);
      run.Written();
    }
    zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), *key, kPressed);
    run.Written();
    zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), *key, kReleased);
    run.Written();
    if (modifiers != 0) {
      zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
      run.Written();
    }
    ++inBurst;
  }
  // The compositor's answer comes after it has passed every key on.
  connection_.Roundtrip();
  return SendResult::Delivered;
}

}  // namespace relaypad::platform::wayland
