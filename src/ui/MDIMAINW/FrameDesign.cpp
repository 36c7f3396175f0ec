/*
 * Describes the frame as data: a form, a hidden strip and the buttons placed on it. Measures are
 * in twips, 1440 to the inch, so they do not depend on the screen's resolution.
 */
#include "ui/MDIMAINW/FrameDesign.h"

#include "ui/MDIMAINW/MdiMainWndNames.h"

namespace relaypad::ui {
namespace {

// The place is relative to the strip, which is each button's parent.
struct ToolbarButton {
  const char* caption;
  int left;
  int top;
};

// Six columns of two; Ｅ the edit text, Ｗ the target window, Ｃ the clipboard, TH and CH the two histories,
// □ a move.
constexpr ToolbarButton kButtons[kToolbarButtons] = {
    {"CLEAR", 0, 0},   {"EXIT", 0, 300},     {"TH⇒Ｅ", 780, 0},  {"CH⇒Ｅ", 780, 300},
    {"□⇒Ｗ", 1560, 0}, {"Ｅ⇒Ｗ", 1560, 300}, {"TH⇒Ｗ", 2280, 0}, {"CH⇒Ｗ", 2280, 300},
    {"□⇒Ｃ", 3060, 0}, {"Ｅ⇒Ｃ", 3060, 300}, {"TH⇒Ｃ", 3780, 0}, {"CH⇒Ｃ", 3780, 300},
};

}  // namespace

// Left, top, width and height. MdiMainWnd notes the same values as the frame's starting place,
// which is why FrameDesign reads them from here.
core::TwipsGeometry FrameDesignGeometry() { return {1020, 1524, 4764, 4572}; }

platform::FormDesign FrameDesign() {
  platform::FormDesign design;
  design.name = MdiMainWndNames::Window;
  design.kind = platform::FormKind::MdiFrame;
  design.caption = "RelayPad";
  const core::TwipsGeometry geometry = FrameDesignGeometry();
  design.left = geometry.left;
  design.top = geometry.top;
  design.width = geometry.width;
  design.height = geometry.height;
  design.icon = true;

  platform::ControlDesign strip;
  strip.name = MdiMainWndNames::PiToolBar;
  strip.kind = platform::ControlKind::Strip;
  // Room for both rows: the second starts at 300 and ends at 600.
  strip.height = 612;
  strip.visible = false;
  strip.tabStop = false;
  design.controls.push_back(strip);

  for (int index = 0; index < kToolbarButtons; ++index) {
    platform::ControlDesign button;
    button.name = MdiMainWndNames::BtToolBar;
    // The buttons share one name and differ by index. ToolbarClick picks its command by the same
    // index, so kButtons and kCommands must keep the same order.
    button.index = index;
    button.parent = MdiMainWndNames::PiToolBar;
    button.kind = platform::ControlKind::Button;
    button.caption = kButtons[index].caption;
    button.left = kButtons[index].left;
    button.top = kButtons[index].top;
    button.width = 732;
    button.height = 300;
    button.tabStop = false;
    button.fontFace = "ＭＳ ゴシック";
    button.fontPoints = 9.6;
    design.controls.push_back(button);
  }
  return design;
}

}  // namespace relaypad::ui
