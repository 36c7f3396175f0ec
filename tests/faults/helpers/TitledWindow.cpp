// A top-level window whose title properties hold exactly the bytes given, well-formed or not.
//
//   relaypad_fault_titled_window NET_WM_NAME WM_NAME_TYPE WM_NAME
//
// An empty NET_WM_NAME leaves _NET_WM_NAME unset; WM_NAME_TYPE names the type of WM_NAME (UTF8_STRING,
// COMPOUND_TEXT, STRING). The window carries _NET_WM_PID; it prints "mapped" once it is shown and stays until
// it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

void SetBytes(Display* display, Window window, const char* name, Atom type, std::string_view bytes) {
  XChangeProperty(display, window, XInternAtom(display, name, False), type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string_view netWmName = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 500, 300, 320, 200, 0, 0,
                                            WhitePixel(display, DefaultScreen(display)));
  if (!netWmName.empty()) {
    SetBytes(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), netWmName);
  }
  SetBytes(display, window, "WM_NAME", XInternAtom(display, argv[2], False), argv[3]);
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XClassHint hint{const_cast<char*>("titled-window"), const_cast<char*>("RelayPadFaults")};
  XSetClassHint(display, window, &hint);

  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      std::puts("mapped");
      std::fflush(stdout);
    }
  }
}
