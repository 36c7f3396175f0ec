// A CLIPBOARD owner for the fault tests: it serves a file's bytes as they are (invalid UTF-8 included) and can
// break off a large transfer in the middle.
//
//   relaypad_fault_clipboard_owner FILE                        serves FILE's bytes as UTF8_STRING
//   relaypad_fault_clipboard_owner FILE exit-after-chunks N    exits after the N-th chunk of an INCR transfer
//   relaypad_fault_clipboard_owner FILE stall-after-chunks N   stops sending after the N-th chunk, stays alive
//
// Texts larger than one chunk go incrementally (INCR). It prints "owner" once it owns CLIPBOARD, "chunk" after
// each chunk, "served" after each complete text, and "cleared" when it loses CLIPBOARD, which ends it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "x11/ClipboardOwnerBase.h"

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

using relaypad::test::Say;

struct Transfer {
  Window requestor = None;
  Atom property = None;
  std::size_t sent = 0;
  int chunks = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) return 2;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string_view mode = argc == 4 ? argv[2] : "";
  const int breakAfter = argc == 4 ? std::atoi(argv[3]) : -1;
  if (argc == 4 && ((mode != "exit-after-chunks" && mode != "stall-after-chunks") || breakAfter < 1)) return 2;

  const relaypad::test::OwnedClipboard owned = relaypad::test::TakeClipboard();
  Display* display = owned.display;
  if (display == nullptr) return 1;
  const Atom targets = owned.targets;
  const Atom utf8 = owned.utf8;
  const Atom incr = owned.incr;

  Transfer transfer;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear) {
      Say("cleared");
      XCloseDisplay(display);
      return 0;
    }
    if (event.type == PropertyNotify) {
      if (event.xproperty.window != transfer.requestor || event.xproperty.atom != transfer.property ||
          event.xproperty.state != PropertyDelete) {
        continue;
      }
      if (transfer.chunks == breakAfter) {
        if (mode == "exit-after-chunks") _exit(0);
        continue;  // stalled: the requestor waits for a chunk that never comes
      }
      // The last chunk is the empty one that ends the transfer.
      const std::size_t size = std::min(kChunkBytes, text.size() - transfer.sent);
      XChangeProperty(display, transfer.requestor, transfer.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), static_cast<int>(size));
      XFlush(display);
      transfer.sent += size;
      ++transfer.chunks;
      Say("chunk");
      if (size == 0) {
        XSelectInput(display, transfer.requestor, NoEventMask);
        transfer = {};
        Say("served");
      }
      continue;
    }
    if (event.type != SelectionRequest) continue;

    const XSelectionRequestEvent& request = event.xselectionrequest;
    Atom property = request.property != None ? request.property : request.target;
    bool served = false;
    if (request.target == targets) {
      const Atom offered[] = {targets, utf8};
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    } else if (request.target == utf8 && text.size() <= kChunkBytes) {
      XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
      served = true;
    } else if (request.target == utf8 && transfer.requestor == None) {
      XSelectInput(display, request.requestor, PropertyChangeMask);
      const long announced = static_cast<long>(text.size());
      XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&announced), 1);
      transfer = {request.requestor, property};
    } else {
      property = None;  // another target, or a second INCR transfer while one runs
    }
    relaypad::test::Reply(display, request, property);
    if (served) Say("served");
  }
}
