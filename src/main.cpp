// The desktop program: Qt 6 forms on an X11 window system.
#include <clocale>
#include <cstdio>
#include <exception>

#include "platform/Platform.h"
#include "platform/qt/QtForms.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/ScaledScreens.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11KeystrokeSender.h"
#include "platform/x11/X11WindowSystem.h"
#include "ui/RelayPad.h"

int main(int argc, char** argv) {
  using namespace relaypad::platform;
  // Window titles in compound text decode only under the user's (UTF-8) locale.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread starts
  std::setlocale(LC_ALL, "");
  try {
    // Before the toolkit opens its display: every connection may then be used from more than one thread.
    x11::InitXlibThreads();
    qt::QtForms forms(argc, argv);
    qt::QuitSignals quitSignals;
    // A signal ends the run as closing the frame does: out of any menu or dialog, then the idle loop closes it.
    forms.AddWakeSource(quitSignals.Fd(), [&forms, &quitSignals] {
      quitSignals.Drain();
      forms.CloseModalWindows();
    });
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
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relaypad: %s\n", error.what());
    return 1;
  }
  return 0;
}
