// The compositor's list of top-level windows, kept up to date from the connection's events. Two compositors'
// protocols give it: wlroots' (WaylandToplevels) and KDE's (PlasmaWindows); WaylandWindowSystem works on either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relaypad::platform::wayland {

struct Toplevel {
  std::uint64_t id = 0;  // ours, never reused within the run: 1, 2, ... in the order they appeared
  std::string title;
  std::string appId;
  std::uint64_t pid = 0;  // the owning process; 0 where the compositor does not tell it
  bool activated = false;
  bool minimized = false;
  bool complete = false;  // its first description is done
};

// What List() and Find() give from a list's entries, a map from ids to entries that each hold their `shown`.
template <typename Entries>
std::vector<Toplevel> DescribedOf(const Entries& entries) {
  std::vector<Toplevel> list;
  for (const auto& [id, entry] : entries) {
    if (entry->shown.complete) list.push_back(entry->shown);
  }
  return list;
}
template <typename Entries>
const Toplevel* DescribedOf(const Entries& entries, std::uint64_t id) {
  const auto found = entries.find(id);
  return found != entries.end() && found->second->shown.complete ? &found->second->shown : nullptr;
}

class ToplevelList {
 public:
  ToplevelList() = default;
  ToplevelList(const ToplevelList&) = delete;
  ToplevelList& operator=(const ToplevelList&) = delete;
  virtual ~ToplevelList() = default;

  // Every described window that is still open, oldest first.
  virtual std::vector<Toplevel> List() const = 0;
  // The window of the id; nullptr when it has closed or never was.
  virtual const Toplevel* Find(std::uint64_t id) const = 0;
  // Asks the compositor to restore the window when minimized and to activate it; false when it has closed.
  virtual bool RequestActivation(std::uint64_t id) = 0;
  // The open windows' ids from the top of the stacking order down; nullopt where the compositor tells none.
  virtual std::optional<std::vector<std::uint64_t>> StackingOrder() const = 0;
};

}  // namespace relaypad::platform::wayland
