// Other programs' top-level windows as the compositor lists them (zwlr_foreign_toplevel_manager_v1): title,
// app id, and whether each is active or minimized, kept up to date from the connection's events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace relaypad::platform::wayland {

class WaylandConnection;

struct Toplevel {
  std::uint64_t id = 0;  // ours, never reused within the run: 1, 2, ... in the order they appeared
  std::string title;
  std::string appId;
  bool activated = false;
  bool minimized = false;
  bool complete = false;  // its first description is done
};

class WaylandToplevels {
 public:
  // The connection must offer the manager.
  explicit WaylandToplevels(WaylandConnection& connection);
  WaylandToplevels(const WaylandToplevels&) = delete;
  WaylandToplevels& operator=(const WaylandToplevels&) = delete;
  ~WaylandToplevels();

  // Every described window that is still open, oldest first.
  std::vector<Toplevel> List() const;
  // The window of the id; nullptr when it has closed or never was.
  const Toplevel* Find(std::uint64_t id) const;
  // The compositor's handle of the window; nullptr when it has closed.
  zwlr_foreign_toplevel_handle_v1* HandleOf(std::uint64_t id) const;

 private:
  struct Entry;
  static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);

  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;
};

}  // namespace relaypad::platform::wayland
