// Top-level windows as KWin lists them (org_kde_plasma_window_management): title, app id, process, whether
// each is active or minimized, and the stacking order. KWin shows this list only to a program that its desktop
// entry names (X-KDE-Wayland-Interfaces).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/ToplevelList.h"

struct org_kde_plasma_window_management;

namespace relaypad::platform::wayland {

class WaylandConnection;

class PlasmaWindows final : public ToplevelList {
 public:
  // The connection must offer the window management.
  explicit PlasmaWindows(WaylandConnection& connection);
  ~PlasmaWindows() override;

  std::vector<Toplevel> List() const override;
  const Toplevel* Find(std::uint64_t id) const override;
  bool RequestActivation(std::uint64_t id) override;
  std::optional<std::vector<std::uint64_t>> StackingOrder() const override;

 private:
  struct Entry;
  static void OnWindow(void* data, org_kde_plasma_window_management* manager, std::uint32_t id, const char* uuid);
  static void OnStackingOrder(void* data, org_kde_plasma_window_management* manager, const char* uuids);

  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;
  std::vector<std::string> stacking_;  // the compositor's window uuids, from the bottom up
};

}  // namespace relaypad::platform::wayland
