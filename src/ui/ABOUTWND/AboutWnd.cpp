/*
 * Builds the design of a small box of fixed texts and an icon, then runs it as a modal window that
 * exists for a single call. The control names tie the two halves together: the OK button is looked
 * up through Binding under the name its design gave it.
 */
#include "ui/ABOUTWND/AboutWnd.h"

#include <memory>

#include "ui/ABOUTWND/AboutWndNames.h"
#include "ui/Binding.h"
#include "ui/Dialogs.h"

namespace relaypad::ui {
namespace {

using Names = AboutWndNames;

platform::FormDesign AboutDesign() {
  using platform::ControlKind;
  platform::FormDesign design = DialogDesign(Names::Window, "バージョン情報", 3756, 2568);
  design.icon = true;
  platform::ControlDesign appName = Label(Names::StAppName, "RelayPad", 720, 240, 2772, 372);
  appName.align = platform::Align::Centre;
  platform::ControlDesign version = Label(Names::StVersion, "Version 1.30", 720, 600, 2772, 372);
  version.align = platform::Align::Centre;
  platform::ControlDesign shape = platform::ControlAt(Names::Shape1, ControlKind::Shape, "", 120, 120, 3492, 852);
  // Label clears the tab stop itself, ControlAt leaves that to its caller. With the shape and the
  // icon cleared as well, OK is the one control here whose tab stop is left alone.
  shape.tabStop = false;
  platform::ControlDesign icon = platform::ControlAt(Names::Image1, ControlKind::Icon, "", 240, 360, 384, 384);
  icon.tabStop = false;
  // Neither default nor cancel: Enter presses it only because it has the focus, and Esc does nothing.
  platform::ControlDesign ok = platform::ControlAt(Names::BtOK, ControlKind::Button, "OK", 1080, 2040, 1572, 372);
  design.controls = {
      shape,
      icon,
      appName,
      version,
      Label(Names::StCopyright, "(C) RelayPad developers", 120, 1200, 3492, 372),
      Label(Names::StNiftyID, "Contact: RelayPad issue tracker", 120, 1560, 3492, 372),
      ok,
  };
  return design;
}

}  // namespace

void ShowAboutWnd(platform::Forms& forms, const platform::Form& frame) {
  std::unique_ptr<platform::Form> box = forms.CreateForm(AboutDesign(), nullptr);
  platform::Form& window = *box;
  window.on.Load = [&] { CentreOverFrame(window, frame); };
  Binding(window, Names::Window).Control(Names::BtOK).on.Click = [&] { window.Close(); };
  window.ShowModal();
}

}  // namespace relaypad::ui
