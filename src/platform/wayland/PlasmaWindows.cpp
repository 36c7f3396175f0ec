/*
 * Mirrors the compositor's open windows in entries_, fed by Wayland events. OnWindow makes an
 * entry for each announced uuid and asks for the window, whose events then fill in its Toplevel
 * until initial_state marks it complete; unmapped removes it. RequestActivation and StackingOrder
 * pass over incomplete entries. The data changes only while events are dispatched, so it is as
 * fresh as the connection's last dispatch.
 */
#include "platform/wayland/PlasmaWindows.h"

#include <wayland-client.h>

#include <algorithm>
#include <string_view>

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/plasma-window-management-client.h"

namespace relaypad::platform::wayland {

// Its address is the listener data of its window, so an entry must not move in memory; it lives on
// the heap behind a unique_ptr. Destroying the proxy with it keeps later events from reaching
// freed memory.
struct PlasmaWindows::Entry {
  PlasmaWindows* owner = nullptr;
  org_kde_plasma_window* window = nullptr;
  std::string uuid;
  Toplevel shown;
  ~Entry() { org_kde_plasma_window_destroy(window); }
};

namespace {

// Called only inside the class's own listeners, where Entry may be named.
template <typename EntryType>
EntryType& Of(void* data) {
  return *static_cast<EntryType*>(data);
}

// Stands in for events of no interest; the template arguments match each event's own parameters.
template <typename... Args>
void Ignore(void*, org_kde_plasma_window*, Args...) {}

std::vector<std::string> SplitUuids(std::string_view uuids) {
  std::vector<std::string> split;
  while (!uuids.empty()) {
    // Without a further separator, find gives npos, which is capped to the rest of the text.
    const std::size_t end = std::min(uuids.find(';'), uuids.size());
    if (end > 0) split.emplace_back(uuids.substr(0, end));
    // Capped again because the last part has no separator to skip: "a;;b" gives "a" and "b", the
    // empty part being dropped above.
    uuids.remove_prefix(std::min(end + 1, uuids.size()));
  }
  return split;
}

}  // namespace

PlasmaWindows::PlasmaWindows(WaylandConnection& connection) {
  // Static because libwayland keeps the pointer to the listener and does not copy it.
  static const org_kde_plasma_window_management_listener listener{
      .show_desktop_changed = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
      // Windows are asked for by uuid, as announced with one.
      .window = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
      .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
      .stacking_order_uuid_changed = &PlasmaWindows::OnStackingOrder,
      .window_with_uuid = &PlasmaWindows::OnWindow,
  };
  // Added before the first roundtrip, or the announcements would be dispatched with no one
  // listening. It holds this, so the object must stay at its address.
  org_kde_plasma_window_management_add_listener(connection.plasmaWindows(), &listener, this);
  // Every window open now is announced in answer to the binding, and described in answer to our asking.
  connection.Roundtrip();
  connection.Roundtrip();
}

// Defined here, where Entry is complete, as deleting the entries requires.
PlasmaWindows::~PlasmaWindows() = default;

void PlasmaWindows::OnWindow(void* data, org_kde_plasma_window_management* manager, std::uint32_t,
                             const char* uuid) {
  auto& self = *static_cast<PlasmaWindows*>(data);
  auto entry = std::make_unique<Entry>();
  entry->owner = &self;
  entry->uuid = uuid;
  // Ids count upwards and are not reused, so the id of a closed window finds nothing instead of a
  // newer window.
  entry->shown.id = self.nextId_++;
  entry->window = org_kde_plasma_window_management_get_window_by_uuid(manager, uuid);
  static const org_kde_plasma_window_listener windowListener{
      .title_changed = [](void* data, org_kde_plasma_window*,
                          const char* title) { Of<Entry>(data).shown.title = title; },
      .app_id_changed = [](void* data, org_kde_plasma_window*,
                           const char* appId) { Of<Entry>(data).shown.appId = appId; },
      .state_changed =
          [](void* data, org_kde_plasma_window*, std::uint32_t flags) {
            Toplevel& shown = Of<Entry>(data).shown;
            // The flags carry the whole state, so a bit that is missing clears its field.
            shown.activated = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
            shown.minimized = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED) != 0;
          },
      .virtual_desktop_changed = &Ignore<std::int32_t>,
      .themed_icon_name_changed = &Ignore<const char*>,
      .unmapped =
          [](void* data, org_kde_plasma_window*) {
            auto& entry = Of<Entry>(data);
            // Frees the entry and the proxy whose event is being handled, so nothing may use
            // either after this.
            entry.owner->entries_.erase(entry.shown.id);
          },
      .initial_state = [](void* data, org_kde_plasma_window*) { Of<Entry>(data).shown.complete = true; },
      .parent_window = &Ignore<org_kde_plasma_window*>,
      .geometry = &Ignore<std::int32_t, std::int32_t, std::uint32_t, std::uint32_t>,
      .icon_changed = &Ignore<>,
      .pid_changed = [](void* data, org_kde_plasma_window*,
                        std::uint32_t pid) { Of<Entry>(data).shown.pid = pid; },
      .virtual_desktop_entered = &Ignore<const char*>,
      .virtual_desktop_left = &Ignore<const char*>,
      .application_menu = &Ignore<const char*, const char*>,
      .activity_entered = &Ignore<const char*>,
      .activity_left = &Ignore<const char*>,
      .resource_name_changed = &Ignore<const char*>,
  };
  // The raw pointer stays good when the unique_ptr moves into the map below, since the entry
  // itself does not move.
  org_kde_plasma_window_add_listener(entry->window, &windowListener, entry.get());
  self.entries_.emplace(entry->shown.id, std::move(entry));
}

void PlasmaWindows::OnStackingOrder(void* data, org_kde_plasma_window_management*, const char* uuids) {
  // Each event brings the full order, so the old one is replaced.
  static_cast<PlasmaWindows*>(data)->stacking_ = SplitUuids(uuids);
}

std::vector<Toplevel> PlasmaWindows::List() const { return DescribedOf(entries_); }

const Toplevel* PlasmaWindows::Find(std::uint64_t id) const { return DescribedOf(entries_, id); }

bool PlasmaWindows::RequestActivation(std::uint64_t id) {
  const auto found = entries_.find(id);
  if (found == entries_.end() || !found->second->shown.complete) return false;
  // Cleared minimized, set active: KWin restores the window and activates it.
  org_kde_plasma_window_set_state(
      found->second->window,
      ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE | ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
      ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
  // Means only that the request was made; whether the window became active shows in a later
  // state_changed.
  return true;
}

std::optional<std::vector<std::uint64_t>> PlasmaWindows::StackingOrder() const {
  // The keys are views into the entries' uuids, which is fine as the map lives only for this call.
  std::map<std::string_view, std::uint64_t> byUuid;
  for (const auto& [id, entry] : entries_) {
    if (entry->shown.complete) byUuid.emplace(entry->uuid, id);
  }
  std::vector<std::uint64_t> order;
  // Walked backwards, so the last uuid comes first: "a;b;c" gives the ids of c, b, a. A uuid
  // without a complete entry is left out.
  for (auto uuid = stacking_.rbegin(); uuid != stacking_.rend(); ++uuid) {
    if (const auto found = byUuid.find(*uuid); found != byUuid.end()) order.push_back(found->second);
  }
  return order;
}

}  // namespace relaypad::platform::wayland
