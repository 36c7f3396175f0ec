// Top-level windows as a wlroots compositor lists them (zwlr_foreign_toplevel_manager_v1): title, app id, and
// whether each is active or minimized; neither process nor stacking order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/wayland/ToplevelList.h"

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace relaypad::platform::wayland {

class WaylandConnection;

class WaylandToplevels final : public ToplevelList {
 public:
  // The connection must offer the manager.
  explicit WaylandToplevels(WaylandConnection& connection);
  ~WaylandToplevels() override;

  std::vector<Toplevel> List() const override;
  const Toplevel* Find(std::uint64_t id) const override;
  bool RequestActivation(std::uint64_t id) override;
  std::optional<std::vector<std::uint64_t>> StackingOrder() const override { return std::nullopt; }

 private:
  struct Entry;
  static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);

  WaylandConnection& connection_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;
};

}  // namespace relaypad::platform::wayland
