// What sway alone tells about windows: their stacking order and processes, from its IPC socket ($SWAYSOCK,
// the "get_tree" message).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relaypad::platform::wayland {

struct SwayView {
  std::int64_t id = 0;  // sway's container id, rising in the order the windows appeared
  std::int64_t pid = 0;
  std::string title;
  bool focused = false;
};

// The views from the top down: the outputs, workspaces and containers each in sway's order of most recent
// focus, floating windows above tiled ones. nullopt when sway cannot be asked (no socket, no answer in time).
std::optional<std::vector<SwayView>> ReadSwayViews(const std::string& socketPath);

// The views of the tree sway answered (its JSON); nullopt when it is not one.
std::optional<std::vector<SwayView>> ParseSwayTree(const std::string& json);

}  // namespace relaypad::platform::wayland
