/*
 * Keeps one simulated control's text, selection, list, check mark, value and place in memory, and
 * plays the user's part on it for tests. Clicking, typing, dropping down and scrolling first check
 * that the control can be reached; the interface's setters do not. ReplaceSelection, typing and
 * Backspace all edit through TryReplaceSelection, which turns code point positions into byte
 * offsets. The form owns the focus, so the control asks form_ who holds it, and reports to it when
 * a strip moves or changes visibility.
 */
#include "platform/sim/SimControl.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Cp932.h"
#include "platform/FormParts.h"
#include "platform/LineBreaks.h"
#include "platform/ListOrder.h"
#include "platform/Twips.h"
#include "platform/Utf8.h"
#include "platform/sim/SimForm.h"

namespace relaypad::platform::sim {

namespace {

// The byte offset of code point `index` in well-formed UTF-8 (its end when the text is shorter).
std::size_t ByteOffset(std::string_view text, int index) {
  // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb" the characters
  // start at bytes 0, 1 and 3, so index 2 gives 3.
  std::size_t position = 0;
  for (int seen = 0; position < text.size(); ++position) {
    const bool leadByte = (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80;
    if (leadByte && seen++ == index) break;
  }
  return position;
}

int CodePoints(std::string_view text) { return static_cast<int>(CharCount(text)); }

}  // namespace

SimControl::SimControl(SimForm& form, const ControlDesign& design, int dpi)
    : form_(form), design_(design), text_(SanitizeUtf8(design.caption)), visible_(design.visible) {
  // The design's twips become pixels once, at this dpi. For a strip, Move already calls the form
  // from within this constructor.
  Move(TwipsToPixels(design.left, dpi), TwipsToPixels(design.top, dpi), TwipsToPixels(design.width, dpi),
       TwipsToPixels(design.height, dpi));
}

bool SimControl::IsEditable() const {
  return Kind() == ControlKind::EditBox || Kind() == ControlKind::MultiLineEditBox ||
         Kind() == ControlKind::ComboBox;
}

// ---------------------------------------------------------------------------
// Text and selection

std::string SimControl::Text() const { return text_; }

void SimControl::SetText(std::string_view text) {
  std::string incoming = SanitizeUtf8(text);
  // Line breaks are converted before the size check because a lone LF grows to two bytes. Nothing
  // is stored until the check has passed, so a throw leaves the old text and selection.
  if (Kind() == ControlKind::MultiLineEditBox) incoming = ToEngineLineBreaks(incoming);
  if (IsEditable() && incoming.size() > capacity_) throw TextTooLarge();
  text_ = std::move(incoming);
  selectionStart_ = 0;
  selectionLength_ = 0;
}

std::string SimControl::SelectedText() const {
  if (!IsEditable()) return "";
  const std::size_t begin = ByteOffset(text_, selectionStart_);
  return text_.substr(begin, ByteOffset(text_, selectionStart_ + selectionLength_) - begin);
}

void SimControl::ReplaceSelection(std::string_view text) {
  // Passing false skips the design's byte limit, which binds typing alone; the capacity still
  // applies.
  if (IsEditable() && !TryReplaceSelection(text, false)) throw TextTooLarge();
}

bool SimControl::TryReplaceSelection(std::string_view text, bool typed) {
  std::string incoming = SanitizeUtf8(text);
  if (Kind() == ControlKind::MultiLineEditBox) incoming = ToEngineLineBreaks(incoming);
  const std::size_t begin = ByteOffset(text_, selectionStart_);
  const std::size_t end = ByteOffset(text_, selectionStart_ + selectionLength_);
  std::string result = text_.substr(0, begin) + incoming + text_.substr(end);
  if (result.size() > capacity_) return false;
  // The limit is measured in code page 932 on the whole resulting text, not on the addition: with
  // a limit of 4, "abc" plus a two-byte kana makes 5 and is refused. A limit of 0 means none.
  if (typed && design_.maxBytes > 0 && Cp932ByteCount(result) > static_cast<std::size_t>(design_.maxBytes)) {
    return false;
  }
  text_ = std::move(result);
  // Leaves an empty selection, the caret, right behind the inserted text.
  selectionStart_ += CodePoints(incoming);
  selectionLength_ = 0;
  return true;
}

void SimControl::Select(int start, int length) {
  const int count = CodePoints(text_);
  selectionStart_ = std::clamp(start, 0, count);
  // The length is cut to what follows the start: in "abcde", Select(3, 10) selects the last two
  // characters.
  selectionLength_ = std::clamp(length, 0, count - selectionStart_);
}

// ---------------------------------------------------------------------------
// List

int SimControl::ListCount() const { return static_cast<int>(entries_.size()); }

std::string SimControl::ListItem(int index) const {
  return index >= 0 && index < ListCount() ? entries_[static_cast<std::size_t>(index)] : "";
}

void SimControl::AddItem(std::string_view text, int index) {
  std::string entry = SanitizeUtf8(text);
  if (entry.size() > capacity_) throw TextTooLarge();
  // An index of -1 appends. A sorted list ignores the index for placing, but one out of range
  // still adds nothing.
  if (index < -1 || index > ListCount()) return;
  const auto place =
      entries_.begin() +
      (design_.sorted ? SortedPlace(
                            ListCount(), [&](int i) { return entries_[static_cast<std::size_t>(i)]; }, entry)
                      : (index == -1 ? ListCount() : index));
  const int inserted = static_cast<int>(place - entries_.begin());
  entries_.insert(place, std::move(entry));
  // Keeps the same entry selected: with entry 2 selected, an insertion at 2 or before makes it 3.
  // With none selected, -1 is below any place and stays.
  if (listIndex_ >= inserted) ++listIndex_;
}

void SimControl::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  entries_.erase(entries_.begin() + index);
  if (listIndex_ == index) {
    listIndex_ = -1;
  } else if (listIndex_ > index) {
    --listIndex_;
  }
}

void SimControl::ClearList() {
  entries_.clear();
  listIndex_ = -1;
  text_.clear();
  Select(0, 0);
}

int SimControl::ListIndex() const { return listIndex_; }

void SimControl::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) return;
  listIndex_ = index;
  // Selecting none with -1 also empties the field. No handler runs here; Choose runs on.Click
  // itself.
  text_ = index >= 0 ? entries_[static_cast<std::size_t>(index)] : "";
  Select(0, 0);
}

// ---------------------------------------------------------------------------
// Check box and scroll bar

bool SimControl::Checked() const { return checked_; }

void SimControl::SetChecked(bool checked) { checked_ = checked; }

int SimControl::Value() const { return value_; }

void SimControl::SetValue(int value) { AdjustValue(value); }

void SimControl::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  // Brings the value into the new range, which can run on.Change although nobody set a value.
  AdjustValue(value_);
}

void SimControl::AdjustValue(int value) {
  // The ends may come in either order, and std::clamp needs the lower one first: a range from 10
  // to 0 turns 12 into 10.
  const int clamped = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  if (clamped == value_) return;
  // Stored before the handler runs, so the handler reads the new value, and setting that value
  // again from inside it stops at the check above.
  value_ = clamped;
  if (on.Change) on.Change();
}

// ---------------------------------------------------------------------------
// Geometry, visibility, focus

void SimControl::Move(int left, int top, int width, int height) {
  const int shownHeight = Kind() == ControlKind::ComboBox ? kComboHeight : std::max(height, 0);
  bounds_ = {.left = left, .top = top, .right = left + std::max(width, 0), .bottom = top + shownHeight};
  if (Kind() == ControlKind::Strip) form_.StripChanged();
}

Rect SimControl::Bounds() const {
  // A strip's width is read from the form at each call, so it follows the form's size without
  // another Move.
  if (Kind() == ControlKind::Strip) return {.right = form_.ClientWidth(), .bottom = bounds_.Height()};
  return bounds_;
}

void SimControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) DropFocusIfHeld();
  if (Kind() == ControlKind::Strip) form_.StripChanged();
}

bool SimControl::IsVisible() const { return visible_ && (container_ == nullptr || container_->IsVisible()); }

bool SimControl::IsEnabled() const { return enabled_ && (container_ == nullptr || container_->IsEnabled()); }

void SimControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) DropFocusIfHeld();
}

bool SimControl::CanTakeFocus() const {
  return form_.CanFocusControls() && KindTakesFocus(Kind()) && IsVisible() && IsEnabled();
}

void SimControl::SetFocus() {
  if (!CanTakeFocus()) return;
  // HasFocus() is also false while the form is inactive, so on.GotFocus runs again when focusing
  // the same control brings the form back.
  const bool hadFocus = HasFocus();
  form_.FocusControl(*this);
  if (!hadFocus && on.GotFocus) on.GotFocus();
}

bool SimControl::HasFocus() const { return form_.FocusedControl() == this && form_.IsActive(); }

void SimControl::DropFocusIfHeld() {
  const SimControl* focused = form_.FocusedControl();
  // Hiding or disabling a strip also takes the focus from a button directly inside it.
  if (focused != nullptr && (focused == this || focused->container_ == this)) form_.DropFocus();
}

// ---------------------------------------------------------------------------
// The user's actions

void SimControl::EnsureReachable() const {
  if (!form_.IsReachable() || !IsVisible() || !IsEnabled()) {
    throw std::logic_error("sim: the user cannot reach control " + design_.name);
  }
}

void SimControl::FocusForInput() {
  if (CanTakeFocus()) {
    SetFocus();
  } else {
    // A control that cannot take the focus still brings its form to the front when used.
    form_.ActivateWindow();
  }
}

void SimControl::Click() {
  EnsureReachable();
  FocusForInput();
  if (Kind() == ControlKind::ComboBox) return;
  // Toggled before on.Click, so the handler sees the new state.
  if (Kind() == ControlKind::CheckBox) checked_ = !checked_;
  if (on.Click) on.Click();
}

int SimControl::HeightForLines(int lines) const {
  constexpr int kFrame = 2;
  // Three lines need 3 * 15 + 2 * 2 = 49 pixels; other kinds answer 0.
  return Kind() == ControlKind::MultiLineEditBox ? lines * kLineHeight + 2 * kFrame : 0;
}

void SimControl::Type(int character) {
  EnsureReachable();
  if (!CanTakeFocus()) throw std::logic_error("sim: control " + design_.name + " takes no typing");
  if (!HasFocus()) SetFocus();
  int c = character;
  // The handler may change c: 0 swallows the key, and another value is handled below in place of
  // the typed one.
  if (on.KeyPress) form_.RunKeyPress(on.KeyPress, c);
  if (c == 0) return;

  const bool multiLine = Kind() == ControlKind::MultiLineEditBox;
  // The order of the cases matters: a multi-line box and a focused button claim Enter before it
  // can reach the form's default button.
  if ((c == 13 || c == 10) && multiLine) {
    TryReplaceSelection("\r\n", true);
  } else if ((c == 13 || c == ' ') && Kind() == ControlKind::Button) {
    if (on.Click) on.Click();
  } else if (c == ' ' && Kind() == ControlKind::CheckBox) {
    checked_ = !checked_;
    if (on.Click) on.Click();
  } else if (c == 13) {
    form_.PressDialogButton(true);
  } else if (c == 27) {
    form_.PressDialogButton(false);
  } else if (c == 8 && IsEditable()) {
    Backspace();
  } else if (c >= 32 && IsEditable()) {
    std::string typed;
    AppendUtf8(typed, static_cast<char32_t>(c));
    TryReplaceSelection(typed, true);
  }
}

void SimControl::TypeText(std::string_view text) {
  const std::u32string characters = DecodeUtf8(text);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    if (c == U'\r' || c == U'\n') {
      Type(13);
      // Skips the LF of a CR LF pair, so "a\r\nb" types a, 13 and b. A lone CR or LF is one Enter
      // as well.
      if (c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') ++i;
    } else {
      Type(static_cast<int>(c));
    }
  }
}

void SimControl::Backspace() {
  // Without a selection, the character before the caret is selected first, so both cases end in
  // the same deletion.
  if (selectionLength_ == 0) {
    if (selectionStart_ == 0) return;
    const std::size_t caret = ByteOffset(text_, selectionStart_);
    // A line break of a multi-line box goes as a whole, as the real box holds it as one character.
    const bool lineBreak =
        Kind() == ControlKind::MultiLineEditBox && caret >= 2 && text_.compare(caret - 2, 2, "\r\n") == 0;
    // With the caret at the end of "ab\r\n", code points 2 and 3 are selected and "ab" remains.
    const int width = lineBreak ? 2 : 1;
    Select(selectionStart_ - width, width);
  }
  TryReplaceSelection("", true);
}

void SimControl::DropDown() {
  EnsureReachable();
  if (Kind() != ControlKind::ComboBox) throw std::logic_error("sim: " + design_.name + " has no list");
  FocusForInput();
  if (on.DropDown) on.DropDown();
}

void SimControl::Choose(int index) {
  DropDown();
  // Checked after DropDown() because on.DropDown may fill the list just then.
  if (index < 0 || index >= ListCount()) throw std::logic_error("sim: no such entry in " + design_.name);
  SetListIndex(index);
  if (on.Click) on.Click();
}

void SimControl::Scroll(int value) {
  EnsureReachable();
  SetValue(value);
}

}  // namespace relaypad::platform::sim
