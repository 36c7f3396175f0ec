// The desktop program: Qt 6 forms on a Wayland compositor that offers the wlroots protocols the backend needs, or
// KWin's, else on an X11 window system; RELAYPAD_BACKEND=x11 or wayland forces either.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/qt/QtForms.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/ScaledScreens.h"
#include "platform/wayland/FakeInputKeystrokeSender.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeystrokeSender.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11KeystrokeSender.h"
#include "platform/x11/X11WindowSystem.h"
#include "ui/RelayPad.h"

namespace {

using namespace relaypad::platform;

// The name of the program's desktop entry, which its windows carry on Wayland.
constexpr const char* kAppId = "relaypad";

// Before any thread starts.
// NOLINTBEGIN(concurrency-mt-unsafe)
const char* Env(const char* name) { return std::getenv(name); }
void UseQtPlatform(const char* name) { setenv("QT_QPA_PLATFORM", name, 1); }
// NOLINTEND(concurrency-mt-unsafe)

// A signal ends the run as closing the frame does: out of any menu or dialog, then the idle loop closes it.
void WakeOnQuitSignals(qt::QtForms& forms, qt::QuitSignals& quitSignals) {
  forms.AddWakeSource(quitSignals.Fd(), [&forms, &quitSignals] {
    quitSignals.Drain();
    forms.CloseModalWindows();
  });
}

void RunOnX11(int& argc, char** argv) {
  UseQtPlatform("xcb");
  // Before the toolkit opens its display: every connection may then be used from more than one thread.
  x11::InitXlibThreads();
  qt::QtForms forms(argc, argv);
  qt::QuitSignals quitSignals;
  WakeOnQuitSignals(forms, quitSignals);
  x11::X11Connection connection;
  // The pointer read in X's device pixels is handed up in Qt's, as everything of the forms is.
  x11::X11WindowSystem windows(connection, qt::ScaledScreens);
  x11::X11KeystrokeSender keys(connection, windows);
  x11::X11Clipboard clipboard;
  // Input, window and clipboard changes end the idle loop's wait at once.
  forms.AddWakeSource(connection.Fd(), [&connection] { connection.ProcessPendingEvents(); });
  forms.AddWakeSource(clipboard.ChangeFd(), [&clipboard] { clipboard.ClearChangeFd(); });
  Platform platform{windows, keys, clipboard, forms};
  relaypad::ui::RunRelayPad(platform);
}

void RunOnWayland(std::unique_ptr<wayland::WaylandConnection> connection, int& argc, char** argv) {
  UseQtPlatform("wayland");
  const char* swaySocket = Env("SWAYSOCK");
  qt::QtForms forms(argc, argv);
  qt::QuitSignals quitSignals;
  WakeOnQuitSignals(forms, quitSignals);
  // The compositor sends a window keys before Qt takes it for active, if it does.
  forms.ActivateOnKeys();
  // No protocol tells the pointer outside RelayPad's windows: the forms follow it over theirs.
  wayland::WaylandWindowSystem windows(*connection, swaySocket != nullptr ? swaySocket : "", kAppId,
                                       forms.WatchOwnPointer());
  // The compositor lists RelayPad's windows among everyone's, under its own handles: the forms take theirs.
  forms.NameWindowsBy(kAppId, [&windows](WindowHandle toolkitId, const std::string& title) {
    return windows.OwnWindow(toolkitId, title);
  });
  wayland::WaylandClipboard clipboard;
  // Without a virtual keyboard (KWin) every text goes as a paste.
  std::unique_ptr<KeystrokeSender> keys;
  if (connection->keyboardManager() != nullptr) {
    keys = std::make_unique<wayland::WaylandKeystrokeSender>(*connection, windows);
  } else {
    keys = std::make_unique<wayland::FakeInputKeystrokeSender>(*connection, windows, clipboard);
  }
  forms.AddWakeSource(connection->Fd(), [&connection] { connection->ProcessPendingEvents(); });
  forms.AddWakeSource(clipboard.ChangeFd(), [&clipboard] { clipboard.ClearChangeFd(); });
  Platform platform{windows, *keys, clipboard, forms};
  relaypad::ui::RunRelayPad(platform);
}

// KWin's window list and keys are there only for a program whose path a desktop entry names.
constexpr const char* kCompositorLacks =
    "the compositor offers not what the Wayland backend needs (on KWin: a desktop entry whose Exec= is this "
    "program's path, as the package installs)";

// The compositor's connection when the Wayland backend can run on it: a top-level list (wlroots' or KWin's),
// keys (the virtual keyboard or KWin's fake input) and data control offered; nullptr otherwise.
std::unique_ptr<wayland::WaylandConnection> UsableCompositor() {
  const char* display = Env("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0') return nullptr;
  try {
    auto connection = std::make_unique<wayland::WaylandConnection>();
    const bool keys = connection->keyboardManager() != nullptr || connection->fakeInput() != nullptr;
    const bool usable = wayland::WaylandWindowSystem::UsesWindowList(*connection) && keys &&
                        connection->dataControlManager() != nullptr && connection->seat() != nullptr;
    return usable ? std::move(connection) : nullptr;
  } catch (const PlatformError&) {
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Window titles in compound text decode only under the user's (UTF-8) locale.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread starts
  std::setlocale(LC_ALL, "");
  try {
    const char* forced = Env("RELAYPAD_BACKEND");
    const std::string_view backend = forced != nullptr ? forced : "";
    if (!backend.empty() && backend != "x11" && backend != "wayland") {
      std::fprintf(stderr, "relaypad: RELAYPAD_BACKEND must be x11 or wayland\n");
      return 1;
    }
    // Wayland where the compositor offers what the backend needs, else X11 (under Xwayland: its programs only).
    auto compositor = backend == "x11" ? nullptr : UsableCompositor();
    const char* waylandDisplay = Env("WAYLAND_DISPLAY");
    const bool inWaylandSession = waylandDisplay != nullptr && *waylandDisplay != '\0';
    if (compositor) {
      RunOnWayland(std::move(compositor), argc, argv);
    } else if (backend == "wayland") {
      std::fprintf(stderr, "relaypad: %s\n", kCompositorLacks);
      return 1;
    } else {
      if (inWaylandSession && backend.empty()) {
        std::fprintf(stderr, "relaypad: %s; on X11 instead, which reaches X11 programs only\n", kCompositorLacks);
      }
      RunOnX11(argc, argv);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relaypad: %s\n", error.what());
    return 1;
  }
  return 0;
}
