/*
 * Resolves each parent name to an index, then places controls in repeated passes, each control
 * going in once its container has.
 */
#include "platform/ContainerOrder.h"

namespace relaypad::platform {

std::vector<ControlPlace> ContainerOrder(const std::vector<ControlDesign>& designs) {
  std::vector<ControlPlace> unplaced;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    ControlPlace place{.control = i};
    if (!designs[i].parent.empty()) {
      for (std::size_t j = 0; j < designs.size() && !place.container; ++j) {
        if (j != i && designs[j].name == designs[i].parent) place.container = j;
      }
      if (!place.container) throw PlatformError("forms: a control's container is missing from the design");
    }
    unplaced.push_back(place);
  }
  std::vector<ControlPlace> order;
  std::vector<bool> placed(designs.size(), false);
  while (!unplaced.empty()) {
    const std::size_t before = unplaced.size();
    // `placed` changes while the pass runs, so a container and a later control inside it go in
    // together; a control designed before its container waits for the next pass.
    std::erase_if(unplaced, [&](const ControlPlace& place) {
      if (place.container && !placed[*place.container]) return false;
      placed[place.control] = true;
      order.push_back(place);
      return true;
    });
    // A pass that places nothing would repeat forever.
    if (unplaced.size() == before) throw PlatformError("forms: a control holds itself");
  }
  return order;
}

}  // namespace relaypad::platform
