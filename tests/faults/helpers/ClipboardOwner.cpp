// A CLIPBOARD owner for the fault tests: it serves a file's bytes as they are (invalid UTF-8 included) and can
// break off a large transfer in the middle, offer many, large or slow formats, or a password hint it does not
// give.
//
//   relaypad_fault_clipboard_owner FILE                        serves FILE's bytes as UTF8_STRING
//   relaypad_fault_clipboard_owner FILE exit-after-chunks N    exits after the N-th chunk of an INCR transfer
//   relaypad_fault_clipboard_owner FILE stall-after-chunks N   stops sending after the N-th chunk, stays alive
//   relaypad_fault_clipboard_owner FILE formats N BYTES        also offers N other formats of BYTES bytes each
//   relaypad_fault_clipboard_owner FILE many-formats N         also lists N other formats (each twice), of one
//   byte relaypad_fault_clipboard_owner FILE slow-formats N MS      also offers N other formats, answers every
//   format
//                                                              (the text's included) after MS milliseconds
//   relaypad_fault_clipboard_owner FILE hint-refused TARGET    serves the text as TARGET, lists
//                                                              x-kde-passwordManagerHint and refuses it
//   relaypad_fault_clipboard_owner FILE hint-late TARGET       the same, answering the hint "secret" after 2.5 s
//
// Texts larger than one chunk go incrementally (INCR). It prints "owner" once it owns CLIPBOARD, "chunk" after
// each chunk, "served" after each complete text, "hint" when the hint is asked for, and "cleared" when it loses
// CLIPBOARD, which ends it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "x11/ClipboardOwnerBase.h"

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

using relaypad::test::Say;

struct Transfer {
  Window requestor = None;
  Atom property = None;
  const std::string* data = nullptr;
  Atom type = None;
  std::size_t sent = 0;
  int chunks = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) return 2;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string_view mode = argc > 2 ? argv[2] : "";
  const bool breaksOff = mode == "exit-after-chunks" || mode == "stall-after-chunks";
  const bool hinted = mode == "hint-refused" || mode == "hint-late";
  const bool otherFormats = mode == "formats" || mode == "many-formats" || mode == "slow-formats";
  const int count = argc > 3 && !hinted ? std::atoi(argv[3]) : -1;
  if ((breaksOff || otherFormats) && count < 1) return 2;
  if (!mode.empty() && !breaksOff && !hinted && !otherFormats) return 2;
  const int breakAfter = breaksOff ? count : -1;
  const std::size_t formatBytes = mode == "formats" && argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
  const auto answerDelay = std::chrono::milliseconds(mode == "slow-formats" && argc == 5 ? std::atoi(argv[4]) : 0);

  // Atoms belong to the server: interned before taking the clipboard, so that every request is answered at once.
  std::vector<Atom> others;
  if (otherFormats) {
    Display* interning = XOpenDisplay(nullptr);
    if (interning == nullptr) return 1;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("application/x-relaypad-format-" + std::to_string(i));
    std::vector<char*> pointers;
    for (std::string& name : names) pointers.push_back(name.data());
    others.resize(names.size());
    XInternAtoms(interning, pointers.data(), count, False, others.data());
    XCloseDisplay(interning);
  }

  const relaypad::test::OwnedClipboard owned = relaypad::test::TakeClipboard();
  Display* display = owned.display;
  if (display == nullptr) return 1;
  const Atom targets = owned.targets;
  const Atom incr = owned.incr;
  const Atom hint = XInternAtom(display, "x-kde-passwordManagerHint", False);
  // The target the text is served as, and the type its data carries.
  const Atom utf8 = hinted ? XInternAtom(display, argv[3], False) : owned.utf8;
  const Atom textType =
      utf8 == XA_STRING || utf8 == XInternAtom(display, "COMPOUND_TEXT", False) ? utf8 : owned.utf8;

  const std::string otherData(formatBytes, 'f');
  std::vector<Atom> offered{targets, utf8};
  if (hinted) offered.push_back(hint);
  for (int copies = mode == "many-formats" ? 2 : 1; copies > 0; --copies)
    offered.insert(offered.end(), others.begin(), others.end());
  // Looked up on every request: a scan of a great many formats would make this owner a slow one as well.
  std::vector<Atom> sortedOthers = others;
  std::sort(sortedOthers.begin(), sortedOthers.end());
  const auto isOther = [&](Atom target) {
    return std::binary_search(sortedOthers.begin(), sortedOthers.end(), target);
  };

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
      const std::size_t size = std::min(kChunkBytes, transfer.data->size() - transfer.sent);
      XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(transfer.data->data() + transfer.sent),
                      static_cast<int>(size));
      XFlush(display);
      transfer.sent += size;
      ++transfer.chunks;
      Say("chunk");
      if (size == 0) {
        XSelectInput(display, transfer.requestor, NoEventMask);
        if (transfer.data == &text) Say("served");
        transfer = {};
      }
      continue;
    }
    if (event.type != SelectionRequest) continue;

    const XSelectionRequestEvent& request = event.xselectionrequest;
    Atom property = request.property != None ? request.property : request.target;
    if (request.target != targets) std::this_thread::sleep_for(answerDelay);
    if (request.target == hint) Say("hint");
    const std::string* data = request.target == utf8 ? &text : isOther(request.target) ? &otherData : nullptr;
    const Atom type = request.target == utf8 ? textType : request.target;
    bool served = false;
    if (request.target == targets) {
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    } else if (request.target == hint && mode == "hint-late") {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      XChangeProperty(display, request.requestor, property, owned.utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>("secret"), 6);
    } else if (data != nullptr && data->size() <= kChunkBytes) {
      XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
      served = data == &text;
    } else if (data != nullptr && transfer.requestor == None) {
      XSelectInput(display, request.requestor, PropertyChangeMask);
      const long announced = static_cast<long>(data->size());
      XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&announced), 1);
      transfer = {request.requestor, property, data, type};
    } else {
      property = None;  // another target (a refused hint), or a second INCR transfer while one runs
    }
    relaypad::test::Reply(display, request, property);
    if (served) Say("served");
  }
}
