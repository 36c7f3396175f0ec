// A fixture for the wayland backend's tests: one headless compositor (HeadlessSway, HeadlessKWin) for the test
// program, the backend connected to it afresh for every test, and receivers started on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HeadlessCompositor.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/x11/X11ProcessState.h"

namespace relaypad::platform::wayland::test {

// A receiving program and its window.
struct Receiver {
  std::unique_ptr<DesktopProcess> process;
  WindowHandle window = 0;
  std::string file;
};

// The receiving programs the texts are typed and pasted into: a terminal (bytes through its tty) and the text
// fields of the two toolkits, each on its own Wayland code.
enum class ReceiverKind { Foot, QtField, GtkField };
constexpr ReceiverKind kReceivers[] = {ReceiverKind::Foot, ReceiverKind::QtField, ReceiverKind::GtkField};

inline const char* NameOf(ReceiverKind kind) {
  switch (kind) {
    case ReceiverKind::Foot:
      return "foot";
    case ReceiverKind::QtField:
      return "qt";
    case ReceiverKind::GtkField:
      return "gtk";
  }
  return "";
}

template <typename Compositor>
class CompositorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { compositor_ = Compositor::Start(); }
  static void TearDownTestSuite() { compositor_.reset(); }

  void SetUp() override {
    if (!compositor_) GTEST_SKIP() << "the compositor is not installed";
    connection_ = std::make_unique<WaylandConnection>(compositor_->DisplayName());
    windows_ = std::make_unique<WaylandWindowSystem>(*connection_, compositor_->SwaySocket());
    char folder[] = "/tmp/relaypad-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }

  void TearDown() override {
    windows_.reset();
    connection_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  Compositor& compositor() { return *compositor_; }
  // A suite that starts its compositor otherwise sets it in a SetUpTestSuite of its own.
  static inline std::unique_ptr<Compositor> compositor_;
  WaylandConnection& connection() { return *connection_; }
  WaylandWindowSystem& windows() { return *windows_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  static std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The owner's window titled `title` once it is listed and active, as a newly opened window becomes; 0 when it
  // does not come. The owner tells it from a window of the same title that an earlier program closed and the
  // compositor still lists for a moment.
  WindowHandle ActiveWindowTitled(const std::string& title, const DesktopProcess& owner) {
    const auto wanted = [&](WindowHandle window) {
      return window != 0 && windows().GetWindowText(window) == title &&
             windows().GetWindowTask(window) == static_cast<TaskHandle>(owner.pid());
    };
    WindowHandle found = 0;
    Eventually([&] { return wanted(found = windows().GetActiveWindow()); });
    return wanted(found) ? found : 0;
  }

  // A foot terminal whose typed input lands in a file, up and active.
  Receiver StartFoot(const std::string& title) {
    return Started(title, compositor().StartFoot(title, File(title)));
  }
  // RelayPad's Qt test field on Wayland, writing its whole text to a file on every change, up and active.
  Receiver StartQtField(const std::string& title) {
    return Started(title, compositor().StartClient({RELAYPAD_QT_RECEIVER, File(title), title}));
  }
  // A GTK 3 text field on Wayland, writing its whole text to a file on every change, up and active. Run by the
  // system's Python, which has the GTK bindings (python3-gi), whatever python3 comes first in PATH.
  Receiver StartGtkField(const std::string& title) {
    return Started(title,
                   compositor().StartClient({"/usr/bin/python3", RELAYPAD_GTK_RECEIVER, File(title), title}));
  }
  Receiver StartReceiver(ReceiverKind kind, const std::string& title) {
    switch (kind) {
      case ReceiverKind::Foot:
        return StartFoot(title);
      case ReceiverKind::QtField:
        return StartQtField(title);
      case ReceiverKind::GtkField:
        return StartGtkField(title);
    }
    return {};
  }

  // Whether the receiver's window is still there and its program runs: a client the compositor disconnects
  // ends.
  bool StillConnected(const Receiver& receiver) {
    return !x11::IsProcessGone(receiver.process->pid()) && windows().IsWindow(receiver.window);
  }

  // RelayPad itself on the compositor with RELAYPAD_BACKEND=`backend`, its settings in the test's folder with
  // these lines in their "Option" section.
  std::unique_ptr<DesktopProcess> StartProgram(const std::string& options, const std::string& backend = "wayland",
                                               const std::string& program = RELAYPAD_PROGRAM) {
    std::filesystem::create_directories(File("relaypad"));
    std::ofstream(File("relaypad/RELAYPAD.INI")) << "[Option]\n" << options;
    auto environment = compositor().ClientEnvironment();
    environment.push_back("HOME=" + File(""));
    environment.push_back("XDG_CONFIG_HOME=" + File(""));
    environment.push_back("RELAYPAD_BACKEND=" + backend);
    return std::make_unique<DesktopProcess>(std::vector<std::string>{program}, environment);
  }

  // What another program pastes from the clipboard (or the primary selection) as `type`.
  static std::string PastedElsewhere(const std::string& type, bool primary = false) {
    return Output("wl-paste --no-newline " + std::string(primary ? "--primary " : "") + "--type '" + type +
                  "' 2>/dev/null");
  }
  // What a shell command prints.
  static std::string Output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string bytes;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, got);
    pclose(pipe);
    return bytes;
  }

  // Whether the file comes to hold exactly `expected` (it grows as the receiver writes).
  static bool Receives(const std::string& file, const std::string& expected) {
    Eventually([&] { return ReadFile(file).size() >= expected.size(); });
    return ReadFile(file) == expected;
  }

 private:
  Receiver Started(const std::string& title, std::unique_ptr<DesktopProcess> process) {
    Receiver receiver{std::move(process), 0, File(title)};
    receiver.window = ActiveWindowTitled(title, *receiver.process);
    // The receiver's file exists once it reads its input.
    Eventually([&] { return std::filesystem::exists(receiver.file); });
    return receiver;
  }

  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<WaylandWindowSystem> windows_;
  std::string folder_;
};

}  // namespace relaypad::platform::wayland::test
