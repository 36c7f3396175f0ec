// RelayPad on an in-memory desktop with a settings folder of its own. A test writes the settings it needs,
// starts RelayPad as the start-up routine does, and then drives it pass by pass.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "platform/sim/SimDesktop.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/MDIMAINW/MdiMainWndNames.h"
#include "ui/RelayPad.h"

namespace relaypad::ui {

class RelayPadTest : public ::testing::Test {
 protected:
  // The settings file as the user left it before the start.
  void WriteSettings(std::string_view text);
  std::filesystem::path SettingsPath() const { return folder.Path() / "RELAYPAD.INI"; }
  // The value as the program reads it back, or "<missing>".
  std::string Stored(std::string_view section, std::string_view key) const;
  // The value as the file holds it after "key=" (blanks included), or "<missing>".
  std::string StoredForm(std::string_view key) const;

  // Shows the frame and focuses the edit box, as the start-up routine does before its idle loop.
  void Start();
  // One pass of the idle loop.
  void Pass();
  void Exit() { MainForm().ClickMenu(MainWndNames::MnEditExit); }

  platform::sim::SimForm& FrameForm();
  platform::sim::SimForm& MainForm();
  platform::sim::SimControl& Field(std::string_view name) { return MainForm().Get(name); }
  platform::sim::SimControl& ToolbarButton(int index) {
    return FrameForm().Get(MdiMainWndNames::BtToolBar, index);
  }
  MainWnd& Main() { return app->Frame().Main(); }
  core::AppState& State() { return app->State(); }
  core::Options& Options() { return app->State().options; }
  platform::WindowHandle FrameHandle() { return FrameForm().Handle(); }

  // Another program's window, beside RelayPad's frame.
  platform::WindowHandle AddWindow(const std::string& title);
  // An editor window named as the target.
  platform::WindowHandle AddTarget(const std::string& title = "editor");

  void AddTransferHistory(const std::vector<std::string>& oldestFirst);
  void AddClipHistory(const std::vector<std::string>& oldestFirst);
  static std::vector<std::string> Entries(const platform::Control& list);

  // The screen point a little inside the control of the main window.
  platform::Point PointIn(const platform::sim::SimControl& control);

  std::vector<std::string> Messages() const { return desktop.forms.MessageTexts(); }

  core::TempFolder folder;
  platform::sim::SimDesktop desktop;
  platform::sim::SimWindows& windows = desktop.windows;
  platform::sim::SimKeyboard& keys = desktop.keys;
  platform::sim::SimClipboard& clipboard = desktop.clipboard;
  platform::sim::SimForms& forms = desktop.forms;
  platform::Platform platform = desktop.platform();
  std::optional<RelayPad> app;
};

}  // namespace relaypad::ui
