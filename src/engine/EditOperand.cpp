/*
 * Reads or cuts the edit operand; the cut copies the text out before it changes the box, so the
 * caller holds what the box has lost.
 */
#include "engine/EditOperand.h"

namespace relaypad::engine {

std::string EditOperand(const platform::Control& editBox) {
  std::string selected = editBox.SelectedText();
  return selected.empty() ? editBox.Text() : selected;
}

std::string TakeEditOperand(platform::Control& editBox) {
  std::string selected = editBox.SelectedText();
  if (!selected.empty()) {
    editBox.ReplaceSelection("");
    return selected;
  }
  std::string whole = editBox.Text();
  editBox.SetText("");
  return whole;
}

}  // namespace relaypad::engine
