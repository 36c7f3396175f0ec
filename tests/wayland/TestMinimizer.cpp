/*
 * Minimizes windows by title through KDE's window management protocol, on a connection opened for
 * this one call. The management listener turns each announced uuid into a window object, and the
 * window listener records its title in a map that both reach through their data pointer. Two
 * roundtrips must pass before the map can be searched, and its window objects are destroyed before
 * the connection closes.
 */
#include "TestMinimizer.h"

#include <wayland-client.h>

#include <map>
#include <stdexcept>

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/plasma-window-management-client.h"

namespace relaypad::platform::wayland::test {
namespace {

// Takes an event that is not needed here. libwayland aborts on an event whose handler is null, so
// the listener fills each slot; Args are the arguments after the window, none for unmapped.
template <typename... Args>
void Ignore(void*, org_kde_plasma_window*, Args...) {}

using Titles = std::map<org_kde_plasma_window*, std::string>;

}  // namespace

void MinimizeOnKWin(const std::string& display, const std::string& title) {
  WaylandConnection connection(display);
  if (connection.plasmaWindows() == nullptr) throw std::runtime_error("KWin lists no windows to this program");
  Titles titles;
  // Static because libwayland keeps the pointer to a listener rather than a copy.
  static const org_kde_plasma_window_listener windowListener{
      .title_changed = [](void* data, org_kde_plasma_window* window,
                          const char* told) { (*static_cast<Titles*>(data))[window] = told; },
      .app_id_changed = &Ignore<const char*>,
      .state_changed = &Ignore<std::uint32_t>,
      .virtual_desktop_changed = &Ignore<std::int32_t>,
      .themed_icon_name_changed = &Ignore<const char*>,
      .unmapped = &Ignore<>,
      .initial_state = &Ignore<>,
      .parent_window = &Ignore<org_kde_plasma_window*>,
      .geometry = &Ignore<std::int32_t, std::int32_t, std::uint32_t, std::uint32_t>,
      .icon_changed = &Ignore<>,
      .pid_changed = &Ignore<std::uint32_t>,
      .virtual_desktop_entered = &Ignore<const char*>,
      .virtual_desktop_left = &Ignore<const char*>,
      .application_menu = &Ignore<const char*, const char*>,
      .activity_entered = &Ignore<const char*>,
      .activity_left = &Ignore<const char*>,
      .resource_name_changed = &Ignore<const char*>,
  };
  static const org_kde_plasma_window_management_listener listener{
      .show_desktop_changed = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
      .window = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
      .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
      .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
      .window_with_uuid =
          [](void* data, org_kde_plasma_window_management* manager, std::uint32_t, const char* uuid) {
            // The event carries only the uuid, so the object has to be asked for. Its listener is
            // added before events are dispatched again, so no title is missed, and its map entry
            // is made at once so that an untitled window is destroyed too.
            org_kde_plasma_window* window = org_kde_plasma_window_management_get_window_by_uuid(manager, uuid);
            org_kde_plasma_window_add_listener(window, &windowListener, data);
            (*static_cast<Titles*>(data))[window];
          },
  };
  org_kde_plasma_window_management_add_listener(connection.plasmaWindows(), &listener, &titles);
  connection.Roundtrip();  // the windows announced
  // The window objects are requested while the first roundtrip dispatches, so their titles can
  // only arrive during this one.
  connection.Roundtrip();  // and described
  bool found = false;
  for (const auto& [window, told] : titles) {
    if (told == title) {
      // The first argument selects the state bits to change and the second gives their values, so
      // other states stay as they are. The loop goes on after a match: windows sharing the title
      // are all minimized.
      org_kde_plasma_window_set_state(window, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
                                      ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED);
      found = true;
    }
  }
  connection.Roundtrip();
  for (const auto& entry : titles) org_kde_plasma_window_destroy(entry.first);
  // Thrown only after the window objects have been destroyed.
  if (!found) throw std::runtime_error("KWin lists no window of that title");
}

}  // namespace relaypad::platform::wayland::test
