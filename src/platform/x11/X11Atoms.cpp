/*
 * Turns a fixed table of atom names into a filled Atoms struct, pairing each name with the member
 * that receives its value, so that one request serves them all.
 */
#include "platform/x11/X11Atoms.h"

#include <array>

namespace relaypad::platform::x11 {

Atoms InternAtoms(Display* display) {
  Atoms atoms;
  struct Named {
    const char* name;
    Atom Atoms::*member;
  };
  // A new atom needs a member in Atoms and a row here; a member without a row stays None. The
  // array sizes follow the table.
  static constexpr std::array kNamed{
      Named{"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
      Named{"_NET_CLIENT_LIST", &Atoms::netClientList},
      Named{"_NET_CLIENT_LIST_STACKING", &Atoms::netClientListStacking},
      Named{"_NET_SUPPORTING_WM_CHECK", &Atoms::netSupportingWmCheck},
      Named{"_NET_WM_NAME", &Atoms::netWmName},
      Named{"_NET_WM_PID", &Atoms::netWmPid},
      Named{"_NET_WM_PING", &Atoms::netWmPing},
      Named{"_NET_WM_STATE", &Atoms::netWmState},
      Named{"_NET_WM_STATE_ABOVE", &Atoms::netWmStateAbove},
      Named{"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
      Named{"UTF8_STRING", &Atoms::utf8String},
      Named{"WM_PROTOCOLS", &Atoms::wmProtocols},
      Named{"WM_STATE", &Atoms::wmState},
  };
  std::array<char*, kNamed.size()> names{};
  for (std::size_t i = 0; i < kNamed.size(); ++i) names[i] = const_cast<char*>(kNamed[i].name);
  std::array<Atom, kNamed.size()> interned{};
  // False makes the server create names it does not know yet. Results come back in the order of
  // the names, so index i matches row i.
  XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, interned.data());
  for (std::size_t i = 0; i < kNamed.size(); ++i) atoms.*kNamed[i].member = interned[i];
  return atoms;
}

}  // namespace relaypad::platform::x11
