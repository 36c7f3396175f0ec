// A control of a simulated form: all of its state, and the user's actions on it for tests to drive.
//
// Texts are held in the engine's form; a multi-line edit box turns a lone LF into CR LF as a real one does.
// Selections count code points of that form. Ill-formed UTF-8 becomes U+FFFD on the way in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform::sim {

class SimForm;

class SimControl final : public Control {
 public:
  // A combo box's height, whatever Move asks for.
  static constexpr int kComboHeight = 21;
  // What an edit box, a combo box's field or one list entry holds at most by default, in UTF-8 bytes.
  static constexpr std::size_t kDefaultCapacity = std::size_t{64} << 20;

  SimControl(SimForm& form, const ControlDesign& design, int dpi);

  std::string Text() const override;
  void SetText(std::string_view text) override;
  std::string SelectedText() const override;
  void ReplaceSelection(std::string_view text) override;
  int ListCount() const override;
  std::string ListItem(int index) const override;
  // Out-of-range indexes are ignored; a sorted list keeps the order of ListOrder.h.
  void AddItem(std::string_view text, int index) override;
  // The selected entry removed, none is selected and the field keeps its text.
  void RemoveItem(int index) override;
  void ClearList() override;
  int ListIndex() const override;
  // The field's text does not change the selected index.
  void SetListIndex(int index) override;
  bool Checked() const override;
  // Does not run on.Click: only the user's click does.
  void SetChecked(bool checked) override;
  int Value() const override;
  void SetValue(int value) override;
  void SetRange(int minimum, int maximum) override;
  // A strip keeps its place and the form's full width; only its height follows.
  void Move(int left, int top, int width, int height) override;
  Rect Bounds() const override;
  void SetVisible(bool visible) override;
  // Visible within its form: its own flag and its container's.
  bool IsVisible() const override;
  bool IsEnabled() const override;
  // Focusing a control of a form that is not active activates the form's window (without restoring it).
  void SetFocus() override;
  // The form's focused control while the form's window is active.
  bool HasFocus() const override;
  // A line is kLineHeight pixels and the frame two on each side.
  int HeightForLines(int lines) const override;
  static constexpr int kLineHeight = 15;

  const ControlDesign& Design() const { return design_; }
  const std::string& Name() const { return design_.name; }
  int Index() const { return design_.index; }
  ControlKind Kind() const { return design_.kind; }
  SimForm& Owner() const { return form_; }
  // The control that contains it (a strip's button), or nullptr.
  SimControl* Container() const { return container_; }
  void SetContainer(SimControl* container) { container_ = container; }
  int SelectionStart() const { return selectionStart_; }
  int SelectionLength() const { return selectionLength_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  void SetEnabled(bool enabled);
  void SetCapacity(std::size_t bytes) { capacity_ = bytes; }
  bool CanTakeFocus() const;

  // The user's actions. Each needs the control reachable (its form open, not minimized, not behind a modal
  // window; the control visible and enabled) and throws std::logic_error otherwise, as a test's mistake.
  // A left click: the control takes the focus when it can, a check box toggles, on.Click runs (not for a
  // combo box, whose click is choosing an entry).
  void Click();
  // Types a character (a code point; 13 Enter, 10 Ctrl+Enter, 8 Backspace, 27 Esc) into the control, focusing
  // it first. on.KeyPress sees it; unless swallowed, it edits as the real control would: Enter breaks the line
  // of a multi-line box, presses a focused button and otherwise the form's default button; Esc presses the
  // cancel button; a byte limit or the capacity refuses it silently.
  void Type(int character);
  // Types each character of the text; CR LF is one Enter.
  void TypeText(std::string_view text);
  // Opens a combo box's list (on.DropDown runs), then, for Choose, picks the entry (the field shows it) and
  // on.Click runs.
  void DropDown();
  void Choose(int index);
  // Selects code points [start, start + length) of the text, clamped to it.
  void Select(int start, int length);
  // Moves a scroll bar to the value (clamped; on.Change runs when it changed).
  void Scroll(int value);

 private:
  bool IsEditable() const;
  void EnsureReachable() const;
  void FocusForInput();
  // Puts the text in place of the selection; false, with nothing changed, when it does not fit.
  bool TryReplaceSelection(std::string_view text, bool typed);
  void Backspace();
  void AdjustValue(int value);
  void DropFocusIfHeld();

  SimForm& form_;
  ControlDesign design_;
  SimControl* container_ = nullptr;
  std::string text_;
  int selectionStart_ = 0;
  int selectionLength_ = 0;
  std::vector<std::string> entries_;
  int listIndex_ = -1;
  bool checked_ = false;
  int value_ = 0;
  int minimum_ = 0;
  int maximum_ = 32767;
  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::size_t capacity_ = kDefaultCapacity;
};

}  // namespace relaypad::platform::sim
