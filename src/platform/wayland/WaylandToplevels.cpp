/*
 * Keeps a map of the compositor's open windows, built and changed by its events, and answers
 * lookups and activation requests from it. The constructor registers for announcements and waits
 * one round trip. OnToplevel then makes an Entry for each window, whose handlers gather changes in
 * `pending` until "done" copies them to `shown`. The listeners hold raw pointers to this object
 * and to the entries, so neither may change address while events can arrive.
 */
#include "platform/wayland/WaylandToplevels.h"

#include <wayland-client.h>

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/foreign-toplevel-management-client.h"

namespace relaypad::platform::wayland {

// The compositor's events change `pending`; its "done" makes them the window's description at once.
struct WaylandToplevels::Entry {
  WaylandToplevels* owner = nullptr;
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  Toplevel shown;
  Toplevel pending;
  // Erasing an entry from the map also ends its events, since the proxy goes with it. `handle`
  // must be set before an entry can die: libwayland does not accept a null proxy here.
  ~Entry() { zwlr_foreign_toplevel_handle_v1_destroy(handle); }
};

namespace {

// A template because Entry is private: a free function cannot name it, but the handlers inside a
// member can pass it in.
template <typename EntryType>
EntryType& Of(void* data) {
  return *static_cast<EntryType*>(data);
}

}  // namespace

WaylandToplevels::WaylandToplevels(WaylandConnection& connection) : connection_(connection) {
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const zwlr_foreign_toplevel_manager_v1_listener listener{&WaylandToplevels::OnToplevel,
                                                                  &WaylandToplevels::OnFinished};
  zwlr_foreign_toplevel_manager_v1_add_listener(connection.toplevelManager(), &listener, this);
  // Every window open now is announced and described in answer to the binding.
  connection.Roundtrip();
}

WaylandToplevels::~WaylandToplevels() = default;

void WaylandToplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* handle) {
  auto& self = *static_cast<WaylandToplevels*>(data);
  auto entry = std::make_unique<WaylandToplevels::Entry>();
  entry->owner = &self;
  entry->handle = handle;
  // Ids start at 1 and are not reused, so `shown.id` stays 0 until the first "done".
  entry->pending.id = self.nextId_++;
  static const zwlr_foreign_toplevel_handle_v1_listener handleListener{
      .title = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                  const char* title) { Of<WaylandToplevels::Entry>(data).pending.title = title; },
      .app_id = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                   const char* appId) { Of<WaylandToplevels::Entry>(data).pending.appId = appId; },
      .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .state =
          [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
            Toplevel& pending = Of<WaylandToplevels::Entry>(data).pending;
            // The event carries the full set of states, so a state absent from the array is off;
            // without the reset a flag would stick.
            pending.activated = false;
            pending.minimized = false;
            const auto* state = static_cast<const std::uint32_t*>(states->data);
            for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
              pending.activated |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
              pending.minimized |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
            }
          },
      .done =
          [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto& entry = Of<WaylandToplevels::Entry>(data);
            entry.pending.complete = true;
            // `pending` is kept after the copy: a later event with only a new title leaves the app
            // id as it was.
            entry.shown = entry.pending;
          },
      .closed =
          [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto& entry = Of<WaylandToplevels::Entry>(data);
            // A window closed before its first "done" has `shown.id` 0 and is found by
            // `pending.id`. The erase destroys `entry` itself, so nothing may use it afterwards.
            entry.owner->entries_.erase(entry.shown.id != 0 ? entry.shown.id : entry.pending.id);
          },
      .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, entry.get());
  // Moving the unique_ptr leaves the Entry where it is, so the pointer given to the listener and
  // the id read here both stay valid.
  self.entries_.emplace(entry->pending.id, std::move(entry));
}

void WaylandToplevels::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  // The compositor lists no more windows: none of those known can be told about any longer.
  static_cast<WaylandToplevels*>(data)->entries_.clear();
}

std::vector<Toplevel> WaylandToplevels::List() const { return DescribedOf(entries_); }

const Toplevel* WaylandToplevels::Find(std::uint64_t id) const { return DescribedOf(entries_, id); }

bool WaylandToplevels::RequestActivation(std::uint64_t id) {
  const auto found = entries_.find(id);
  if (found == entries_.end() || !found->second->shown.complete || connection_.seat() == nullptr) return false;
  zwlr_foreign_toplevel_handle_v1* handle = found->second->handle;
  if (found->second->shown.minimized) zwlr_foreign_toplevel_handle_v1_unset_minimized(handle);
  zwlr_foreign_toplevel_handle_v1_activate(handle, connection_.seat());
  // True means that the requests were made, not that the window is active: that shows in a later
  // state event.
  return true;
}

}  // namespace relaypad::platform::wayland
