// A menu item of a simulated form: a menu-bar entry, a submenu item or a separator.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform::sim {

class SimMenuItem final : public MenuItem {
 public:
  explicit SimMenuItem(const MenuDesign& design) : name_(design.name), caption_(design.caption) {}

  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override { caption_ = caption; }

  const std::string& Name() const { return name_; }
  bool IsSeparator() const { return caption_ == "-"; }
  // The submenu's items, in design order.
  const std::vector<SimMenuItem*>& Items() const { return items_; }
  void AddItem(SimMenuItem& item) { items_.push_back(&item); }

 private:
  std::string name_;
  std::string caption_;
  std::vector<SimMenuItem*> items_;
};

}  // namespace relaypad::platform::sim
