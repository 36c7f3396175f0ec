/*
 * Supplies the building blocks from which the dialogs put together their designs, and the centring
 * they do as they load. The design functions only fill in and return plain descriptions; no window
 * exists until a caller hands the finished design to CreateForm.
 */
#include "ui/Dialogs.h"

#include "ui/DialogNames.h"

namespace relaypad::ui {
namespace {

constexpr int kButtonWidth = 852;
constexpr int kButtonHeight = 372;

}  // namespace

// The button always carries the name DialogNames::BtOK, under which a dialog's code binds its
// click, so one design has room for one such button.
platform::ControlDesign OkButton(int left, int top) {
  platform::ControlDesign button = platform::ControlAt(DialogNames::BtOK, platform::ControlKind::Button, "OK",
                                                       left, top, kButtonWidth, kButtonHeight);
  button.defaultButton = true;
  return button;
}

platform::ControlDesign CancelButton(int left, int top) {
  platform::ControlDesign button = platform::ControlAt(DialogNames::BtCancel, platform::ControlKind::Button,
                                                       "ｷｬﾝｾﾙ", left, top, kButtonWidth, kButtonHeight);
  button.cancelButton = true;
  return button;
}

platform::ControlDesign CheckBox(const char* name, const char* caption, int left, int top, int width, int height) {
  return platform::ControlAt(name, platform::ControlKind::CheckBox, caption, left, top, width, height);
}

platform::ControlDesign Label(const char* name, const char* caption, int left, int top, int width, int height) {
  platform::ControlDesign label =
      platform::ControlAt(name, platform::ControlKind::Label, caption, left, top, width, height);
  label.tabStop = false;
  return label;
}

// Takes the right edge, not a width: from left 120 to right 3960 the line is 3840 wide, with
// height 0.
platform::ControlDesign Separator(const char* name, int left, int top, int right) {
  platform::ControlDesign line =
      platform::ControlAt(name, platform::ControlKind::Line, "", left, top, right - left, 0);
  line.tabStop = false;
  return line;
}

platform::FormDesign DialogDesign(const char* name, const char* caption, int width, int height) {
  platform::FormDesign design;
  design.name = name;
  design.kind = platform::FormKind::Dialog;
  design.caption = caption;
  design.width = width;
  design.height = height;
  return design;
}

void CentreOverFrame(platform::Form& dialog, const platform::Form& frame) {
  const platform::Rect outer = frame.OuterRect();
  const platform::Rect own = dialog.OuterRect();
  // Half the difference in width goes on each side: a dialog 300 wide over a frame from 100 to 900
  // starts at 100 + 500 / 2 = 350. A dialog wider than the frame gets a negative offset and sticks
  // out on both sides.
  const int left = outer.left + (outer.Width() - own.Width()) / 2;
  const int top = outer.top + (outer.Height() - own.Height()) / 2;
  dialog.MoveOuter({left, top, left + own.Width(), top + own.Height()});
}

}  // namespace relaypad::ui
