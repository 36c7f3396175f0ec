/*
 * Runs a private X server, optionally with openbox, and starts the programs under test on it.
 * Start brings up the server, then the test's own connection, then the window manager, each proven
 * ready before the next step relies on it. StartClient launches a program and finds its window by
 * process id; under openbox it also waits until the window is active and holds the focus.
 * Readiness is polled through Eventually, mostly by reading window properties. Each child process
 * belongs to a DesktopProcess, which ends and reaps it on destruction.
 */
#include "VirtualDesktop.h"

#include "platform/x11/X11Errors.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace relaypad::platform::x11::test {
namespace {

using namespace std::chrono_literals;

// Walks PATH as the shell would, except that empty entries are passed over. An unset PATH finds
// nothing.
bool InPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The overrides come first, then each inherited variable that no override names.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> environment = overrides;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view inherited(*entry);
    // The name keeps its equals sign, so "DISPLAY=:0" gives "DISPLAY=", which the override
    // "DISPLAY=:5" starts with. Without the sign, LANG would also match an override of LANGUAGE.
    const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
    bool replaced = false;
    for (const std::string& override : overrides) replaced = replaced || override.starts_with(name);
    // The user's own compositor would draw a program started for a test away from its private desktop.
    if (!replaced && name != "WAYLAND_DISPLAY=") environment.emplace_back(inherited);
  }
  return environment;
}

// Reads the first 32-bit item of a property. The result is 0 when the property is missing, empty
// or of another type, so callers can't tell these from a stored 0; for windows that 0 equals None.
unsigned long CardinalProperty(Display* display, Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && count > 0 && format == 32) {
    // Xlib hands out format 32 data as an array of long, even where long has 64 bits, hence the
    // cast to unsigned long.
    value = *reinterpret_cast<unsigned long*>(data);
  }
  if (data != nullptr) XFree(data);
  return value;
}

// The mapped window (not deeper than a frame's child) whose _NET_WM_PID is the process.
Window WindowOfProcess(Display* display, Window window, pid_t pid, int depth) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL) == static_cast<unsigned long>(pid)) {
    return window;
  }
  // The root is depth 0, a frame or unmanaged window 1, and a client inside its frame 2. The check
  // comes after the window itself was tested, so depth 2 is still searched.
  if (depth == 2) return None;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && found == None; ++i) {
      found = WindowOfProcess(display, children[i], pid, depth + 1);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

// openbox names itself before it manages windows, and drops map requests made while it starts: a window of
// ours, mapped until it is managed, shows when it is ready.
bool WindowsGetManaged(Display* display) {
  const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  // Each round maps the probe again and gives it 200 ms to get a WM_STATE, because a request
  // dropped during startup is never answered later.
  const bool managed = Eventually([&] {
    XMapWindow(display, probe);
    XSync(display, False);
    return Eventually([&] { return CardinalProperty(display, probe, "WM_STATE", wmState) != 0; }, 200ms);
  });
  XDestroyWindow(display, probe);
  XSync(display, False);
  return managed;
}

// The child of the root that holds the window (its frame); None when it vanished.
Window TopLevelOf(Display* display, Window window) {
  // Climbs parent by parent until the parent is the root. The root itself has no parent, so the
  // next query fails and gives None.
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// Whether the input focus is in the window: openbox announces a new window active before its focus arrives,
// and drops the focus of a window that was not viewable yet when it asked.
bool HoldsFocus(Display* display, Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // Top-level windows are compared because the focus may lie in a child of the client's window.
  // None and PointerRoot are special values, not windows that could be looked up.
  return focus != None && focus != PointerRoot && TopLevelOf(display, focus) == TopLevelOf(display, window);
}

// A program that ended leaves its window to openbox until openbox has handled its end; its focus fall-back
// then would take the activation from a window started meanwhile.
bool EndedClientsGone(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                         1024, False, XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return true;
  }
  bool gone = true;
  for (unsigned long i = 0; i < count && gone; ++i) {
    const auto pid = static_cast<pid_t>(
        CardinalProperty(display, reinterpret_cast<unsigned long*>(data)[i], "_NET_WM_PID", XA_CARDINAL));
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves it
    // ended; a refusal for lack of permission means it still runs. Windows without a pid are
    // passed over, since kill with 0 would address the caller's own process group.
    gone = pid == 0 || kill(pid, 0) == 0 || errno != ESRCH;
  }
  XFree(data);
  return gone;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a zero timeout. A
// slow condition is not interrupted and can overrun the limit.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
}

DesktopProcess::DesktopProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  // Everything is prepared before fork: the child makes only async-signal-safe calls.
  std::vector<std::string> variables = Environment(environment);
  std::vector<char*> args;
  // The arrays hold pointers into argv and variables, which must stay alive and unchanged until
  // the fork.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The setting survives exec, so the child dies with its parent even when a crash keeps the
    // destructors from running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvpe(args[0], args.data(), env.data());
    // Reached only when exec failed. The constructor doesn't report this; callers notice when the
    // expected window or output fails to appear.
    _exit(127);
  }
}

DesktopProcess::~DesktopProcess() { Stop(); }

// Asks politely for up to 5 s, then kills. Reaping matters beyond tidiness: an unreaped process
// still answers signal 0, and EndedClientsGone would take it for running. Repeated calls do
// nothing, as the pid is reset.
void DesktopProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  const bool ended = Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5s);
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::unique_ptr<VirtualDesktop> VirtualDesktop::Start(bool withWindowManager) {
  // Null means a needed program is not installed, which lets tests skip; later failures throw
  // instead.
  if (!InPath("Xvfb") || (withWindowManager && !InPath("openbox"))) return nullptr;
  std::unique_ptr<VirtualDesktop> desktop(new VirtualDesktop);
  // Xvfb picks a free display itself and writes its number once it accepts connections.
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
  // The shell moves the pipe's write end to descriptor 3, for example "3>&5". Its exec lets Xvfb
  // take over the shell's pid, so Stop signals the server itself.
  desktop->server_ = std::make_unique<DesktopProcess>(
      std::vector<std::string>{
          "sh", "-c",
          "exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>&" + std::to_string(ready[1])},
      std::vector<std::string>{});
  // With the parent's copy closed, the read below meets end of file if Xvfb dies, instead of
  // waiting out the 10 s.
  close(ready[1]);
  std::string number;
  pollfd readable{ready[0], POLLIN, 0};
  char byte = 0;
  while (poll(&readable, 1, 10000) > 0 && read(ready[0], &byte, 1) == 1 && byte != '\n') number += byte;
  close(ready[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  desktop->displayName_ = ":" + number;
  // A window vanishing under the tests' own queries is no failure of theirs.
  InstallErrorHandlers();
  desktop->display_ = XOpenDisplay(desktop->displayName_.c_str());
  if (desktop->display_ == nullptr) throw std::runtime_error("cannot connect to Xvfb");
  if (withWindowManager) {
    desktop->windowManager_ = std::make_unique<DesktopProcess>(
        std::vector<std::string>{"openbox"},
        std::vector<std::string>{"DISPLAY=" + desktop->displayName_, "LANG=C.UTF-8"});
    Display* display = desktop->display_;
    const Window root = DefaultRootWindow(display);
    // The check window must name itself as well: a property on the root alone could be left over
    // from a window manager that has gone.
    const bool up = Eventually([&] {
      const Window check = CardinalProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
      return check != None && CardinalProperty(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
    });
    if (!up || !WindowsGetManaged(display)) throw std::runtime_error("openbox did not start");
    desktop->managed_ = true;
  }
  return desktop;
}

// The order matters: openbox ends while its server still runs, and the connection closes before
// the server stops, because Xlib by default exits the program when a connection breaks.
VirtualDesktop::~VirtualDesktop() {
  windowManager_.reset();
  if (display_ != nullptr) {
    ForgetErrors(display_);
    XCloseDisplay(display_);
  }
  server_.reset();
}

DesktopClient VirtualDesktop::StartClient(const std::vector<std::string>& argv) {
  if (managed_ && !Eventually([&] { return EndedClientsGone(display_); })) {
    throw std::runtime_error("openbox keeps the window of a program that ended");
  }
  DesktopClient client;
  // Qt programs would otherwise start a D-Bus session and an accessibility bus that outlive them.
  client.process = std::make_unique<DesktopProcess>(
      argv, std::vector<std::string>{"DISPLAY=" + displayName_, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "NO_AT_BRIDGE=1",
                                     "DBUS_SESSION_BUS_ADDRESS=disabled:"});
  const pid_t pid = client.process->pid();
  int looks = 0;
  // The window is looked up afresh in each round. Without a window manager a viewable window is
  // enough; otherwise it must be active and focused too, so that keystrokes sent next reach it.
  const bool shown = Eventually([&] {
    client.window = WindowOfProcess(display_, DefaultRootWindow(display_), pid, 0);
    if (client.window == None || !managed_) return client.window != None;
    if (ActiveWindow() == client.window && HoldsFocus(display_, client.window)) return true;
    // Asked again now and then, as a user would click it.
    if (++looks % 50 == 0) Activate(client.window);
    return false;
  });
  if (!shown) throw std::runtime_error(argv[0] + " did not appear");
  return client;
}

DesktopClient VirtualDesktop::StartXterm(const std::vector<std::string>& arguments) {
  // With allowSendEvents off, xterm ignores events made with XSendEvent. The caller's arguments go
  // last because -e takes everything after it as the command.
  std::vector<std::string> argv{"xterm", "-u8", "-xrm", "XTerm*allowSendEvents: false"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartClient(argv);
}

DesktopClient VirtualDesktop::StartReceiver(const std::string& title, const std::string& file) {
  // An old file must go first, since the file's existence is the sign of readiness. The shell
  // creates it only after stty has switched off line buffering, so typed characters reach cat
  // without a newline.
  std::filesystem::remove(file);
  DesktopClient xterm = StartXterm({"-T", title, "-e", "sh", "-c", "stty -icanon; exec cat > '" + file + "'"});
  if (!Eventually([&] { return std::filesystem::exists(file); })) throw std::runtime_error("cat did not start");
  return xterm;
}

void VirtualDesktop::Activate(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  // Source 2 marks the request as a direct user action, as from a pager. The message goes to the
  // root with the substructure masks, where a window manager listens; the call doesn't wait for
  // the activation.
  event.xclient.data.l[0] = 2;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(display_, False);
}

Window VirtualDesktop::ActiveWindow() const {
  return CardinalProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
}

// A missing file reads as an empty string, so callers can poll a file before it exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace relaypad::platform::x11::test
