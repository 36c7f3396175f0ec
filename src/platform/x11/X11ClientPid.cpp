#include "platform/x11/X11ClientPid.h"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Properties.h"

#include <mutex>

namespace relaypad::platform::x11 {

namespace {

// libXRes makes its record of the extension on the first query without a lock: the clipboard's threads asking
// at once made two, one of them lost. The first query is made once; the others wait for it.
bool HasXRes(Display* display) {
  static std::once_flag first;
  int event = 0;
  int error = 0;
  std::call_once(first, [&] { XResQueryExtension(display, &event, &error); });
  return XResQueryExtension(display, &event, &error);
}

}  // namespace

std::uint64_t ClientPidOfResource(Display* display, XID resource) {
  if (resource == None || !HasXRes(display)) return 0;
  XResClientIdSpec spec{resource, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(display, 1, &spec, &count, &ids) != Success) return 0;
  std::uint64_t pid = 0;
  for (long i = 0; i < count && pid == 0; ++i) {
    const pid_t found = XResGetClientPid(&ids[i]);
    if (found > 0) pid = static_cast<std::uint64_t>(found);
  }
  XResClientIdsDestroy(count, ids);
  return pid;
}

std::uint64_t TaskOfWindow(const X11Connection& connection, Window window) {
  Display* display = connection.display();
  if (window == None || window == connection.root()) return 0;
  if (auto pid = ReadLongs(display, window, connection.atoms().netWmPid, XA_CARDINAL); pid && !pid->empty()) {
    if ((*pid)[0] > 0) return (*pid)[0];
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  return ClientPidOfResource(display, window);
}

}  // namespace relaypad::platform::x11
