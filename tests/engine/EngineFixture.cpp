/*
 * Builds the world the engine tests run in: one dialog with four fields on a simulated desktop,
 * the options the tests count on, and the engine wired to both. The constructor creates the form
 * first, then takes the fields from it for the engine, then shows it. The helpers add windows of
 * other programs and read a list back as plain strings.
 */
#include "EngineFixture.h"

namespace relaypad::engine {
namespace {

platform::ControlDesign FieldDesign(const char* name, platform::ControlKind kind, int top, int height) {
  platform::ControlDesign design;
  design.name = name;
  design.kind = kind;
  design.left = 75;
  design.top = top;
  design.width = 6000;
  design.height = height;
  return design;
}

// The controls are looked up by these names later, so each field must be listed here under its
// MainWndNames constant. Only the application list is sorted; the histories need their order of
// insertion.
platform::FormDesign FieldsDesign() {
  platform::FormDesign design;
  design.name = "RelayPadFrame";
  design.kind = platform::FormKind::Dialog;
  design.caption = "RelayPad";
  design.left = 1500;
  design.top = 1500;
  design.width = 6300;
  design.height = 6000;
  platform::ControlDesign appList =
      FieldDesign(ui::MainWndNames::CoAppList, platform::ControlKind::ComboBox, 75, 315);
  appList.sorted = true;
  design.controls = {
      appList,
      FieldDesign(ui::MainWndNames::CoHistory, platform::ControlKind::ComboBox, 600, 315),
      FieldDesign(ui::MainWndNames::CoClipHistory, platform::ControlKind::ComboBox, 1125, 315),
      FieldDesign(ui::MainWndNames::TxClip, platform::ControlKind::MultiLineEditBox, 1650, 3000),
  };
  return design;
}

// Fixed values, so that a test which sets no options still knows its limits and its two request
// characters.
core::Options TestOptions() {
  core::Options options;
  options.HistoryNo = 8;
  options.ClipHistoryNo = 8;
  options.SendTextKey = "<＜";
  return options;
}

}  // namespace

// Members are built in the order of their declaration: frameForm refers to the form owned by form,
// and the field accessors passed to engine go through frameForm, so neither may be declared
// earlier. The reference cast throws if the form is not a simulated one.
EngineTest::EngineTest()
    : state(core::ProfileFile("unused/RELAYPAD.INI")),
      form(desktop.forms.CreateForm(FieldsDesign(), nullptr)),
      frameForm(dynamic_cast<platform::sim::SimForm&>(*form)),
      mainWindow(state, frameForm),
      engine{platform, state, MainFields{CoAppList(), CoHistory(), CoClipHistory(), TxClip()}, mainWindow} {
  state.options = TestOptions();
  frameForm.Show();
  state.OwnTaskHandle = windows.GetWindowTask(Frame());
}

// Added windows all get the same rectangle, so they cover each other completely.
platform::WindowHandle EngineTest::AddWindow(const std::string& title) {
  return windows.AddWindow({.title = title, .rect = {.left = 600, .top = 0, .right = 1200, .bottom = 600}});
}

platform::WindowHandle EngineTest::AddActiveWindow(const std::string& title) {
  const platform::WindowHandle added = AddWindow(title);
  windows.Activate(added);
  return added;
}

// Keeps the order of the list, which for the histories means newest first.
std::vector<std::string> EngineTest::Entries(const platform::Control& list) const {
  std::vector<std::string> entries;
  for (int index = 0; index < list.ListCount(); ++index) entries.push_back(list.ListItem(index));
  return entries;
}

}  // namespace relaypad::engine
