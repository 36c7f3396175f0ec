// A CLIPBOARD owner for the tests, for what xclip cannot do: it serves a password manager's secret hint, or it
// misbehaves in the middle of an INCR transfer.
//
//   relaypad_clipboard_owner secret TEXT     serves TEXT with x-kde-passwordManagerHint "secret"
//   relaypad_clipboard_owner secret-stays TEXT  the same, and keeps running when it loses CLIPBOARD
//   relaypad_clipboard_owner hint-refused TEXT  lists the hint but refuses it
//   relaypad_clipboard_owner hint-late TEXT  lists the hint and answers it after 2.5 s
//   relaypad_clipboard_owner aliases TEXT    serves TEXT under UTF8_STRING, text/plain;charset=utf-8, TEXT and
//                                            STRING, printing "request" for each of these asked for
//   relaypad_clipboard_owner exit-mid-incr   starts an INCR transfer of its text and exits after the first chunk
//   relaypad_clipboard_owner stall-mid-incr  starts it and then stops answering
//   relaypad_clipboard_owner silent          owns CLIPBOARD and never answers
//   relaypad_clipboard_owner slow TEXT       serves TEXT at once and three formats application/x-relaypad-slow-N
//                                            ("slow N") 300 ms after each is asked for, printing "slow" for each
//
// It prints "owner" once it owns CLIPBOARD and "chunk" once it has sent the first chunk; it exits when it loses
// CLIPBOARD (but for secret-stays).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "x11/ClipboardOwnerBase.h"

namespace {

constexpr long kAnnouncedBytes = 4 * 1024 * 1024;
constexpr int kChunkBytes = 64 * 1024;

using relaypad::test::Say;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  const std::string text = argc > 2 ? argv[2] : "";
  const bool incr = mode == "exit-mid-incr" || mode == "stall-mid-incr";
  const bool secret = mode == "secret" || mode == "secret-stays";
  const bool listsHint = secret || mode == "hint-refused" || mode == "hint-late";

  const relaypad::test::OwnedClipboard owned = relaypad::test::TakeClipboard();
  Display* display = owned.display;
  if (display == nullptr) return 1;
  const Atom targets = owned.targets;
  const Atom utf8 = owned.utf8;
  const Atom hint = XInternAtom(display, "x-kde-passwordManagerHint", False);
  const Atom incrType = owned.incr;
  std::vector<Atom> slow;
  for (const char* name :
       {"application/x-relaypad-slow-1", "application/x-relaypad-slow-2", "application/x-relaypad-slow-3"}) {
    if (mode == "slow") slow.push_back(XInternAtom(display, name, False));
  }
  const std::vector<Atom> aliases{utf8, XInternAtom(display, "text/plain;charset=utf-8", False),
                                  XInternAtom(display, "TEXT", False), XA_STRING};
  const auto isAlias = [&](Atom target) {
    return mode == "aliases" && std::find(aliases.begin(), aliases.end(), target) != aliases.end();
  };

  Window incrRequestor = None;
  Atom incrProperty = None;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear) {
      if (mode == "secret-stays") continue;
      return 0;
    }
    if (event.type == PropertyNotify && event.xproperty.window == incrRequestor &&
        event.xproperty.atom == incrProperty && event.xproperty.state == PropertyDelete) {
      const std::string chunk(kChunkBytes, 'x');
      XChangeProperty(display, incrRequestor, incrProperty, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(chunk.data()), kChunkBytes);
      XSync(display, False);
      Say("chunk");
      if (mode == "exit-mid-incr") _exit(0);
      incrRequestor = None;
      continue;
    }
    if (event.type != SelectionRequest || mode == "silent") continue;

    const XSelectionRequestEvent& request = event.xselectionrequest;
    Atom property = request.property;
    if (request.target == targets) {
      std::vector<Atom> offered{targets, utf8};
      if (listsHint) offered.push_back(hint);
      if (mode == "aliases") offered.insert(offered.end(), aliases.begin() + 1, aliases.end());
      offered.insert(offered.end(), slow.begin(), slow.end());
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    } else if (request.target == utf8 && incr) {
      XSelectInput(display, request.requestor, PropertyChangeMask);
      XChangeProperty(display, request.requestor, property, incrType, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&kAnnouncedBytes), 1);
      incrRequestor = request.requestor;
      incrProperty = property;
    } else if (request.target == utf8 || isAlias(request.target) || (request.target == hint && secret)) {
      const std::string value = request.target == hint ? "secret" : text;
      if (isAlias(request.target)) Say("request");
      const Atom type = request.target == XA_STRING ? XA_STRING : utf8;
      XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    } else if (const auto found = std::find(slow.begin(), slow.end(), request.target); found != slow.end()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const std::string value = "slow " + std::to_string(found - slow.begin() + 1);
      XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
      Say("slow");
    } else if (request.target == hint && mode == "hint-late") {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      const std::string value = "secret";
      XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    } else {
      property = None;
    }
    relaypad::test::Reply(display, request, property);
  }
}
