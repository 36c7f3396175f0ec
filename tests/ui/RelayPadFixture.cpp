/*
 * Drives RelayPad on the simulated desktop for the UI tests: it writes and reads the settings
 * file, starts the program, runs single idle passes and sets up windows and histories. Settings
 * have to be written before Start(), and the helpers that reach a form or the engine need the app
 * that Start() creates.
 */
#include "RelayPadFixture.h"

#include <chrono>

#include "engine/Histories.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::ui {

void RelayPadTest::WriteSettings(std::string_view text) { core::WriteBytes(SettingsPath(), text); }

std::string RelayPadTest::Stored(std::string_view section, std::string_view key) const {
  return core::ProfileFile(SettingsPath()).GetString(section, key, "<missing>");
}

// Scans the raw lines and returns the first match, whatever section it stands in. The key must
// begin the line, so "HistoryNo" does not match "ClipHistoryNo= 8", and the blank in " 8" is kept.
// A carriage return at the line's end is dropped.
std::string RelayPadTest::StoredForm(std::string_view key) const {
  const std::string file = core::ReadBytes(SettingsPath());
  const std::string prefix = std::string(key) + "=";
  for (std::size_t line = 0; line < file.size();) {
    std::size_t end = file.find('\n', line);
    if (end == std::string::npos) end = file.size();
    std::string_view text(file.data() + line, end - line);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.starts_with(prefix)) return std::string(text.substr(prefix.size()));
    line = end + 1;
  }
  return "<missing>";
}

void RelayPadTest::Start() {
  // emplace() destroys a RelayPad still held from an earlier start before it builds the new one.
  app.emplace(platform, core::ProfileFile(SettingsPath()));
  app->ShowFrame();
  app->FocusEditBox();
}

void RelayPadTest::Pass() {
  // Events go first, so what a posted routine changes is already in place when the idle tasks run.
  forms.PumpEvents(std::chrono::milliseconds(0));
  app->PollClipboard();
  app->TrackMouseActivation();
  app->TopOptionTask();
}

platform::sim::SimForm& RelayPadTest::FrameForm() {
  return dynamic_cast<platform::sim::SimForm&>(app->Frame().Form());
}

platform::sim::SimForm& RelayPadTest::MainForm() { return dynamic_cast<platform::sim::SimForm&>(Main().Form()); }

platform::WindowHandle RelayPadTest::AddWindow(const std::string& title) {
  return windows.AddWindow({.title = title, .rect = {.left = 700, .top = 0, .right = 1200, .bottom = 600}});
}

platform::WindowHandle RelayPadTest::AddTarget(const std::string& title) {
  const platform::WindowHandle window = AddWindow(title);
  Field(MainWndNames::CoAppList).SetText(title);
  return window;
}

void RelayPadTest::AddTransferHistory(const std::vector<std::string>& oldestFirst) {
  for (const std::string& text : oldestFirst) engine::AddTransferHistory(Main().Engine(), text);
}

void RelayPadTest::AddClipHistory(const std::vector<std::string>& oldestFirst) {
  for (const std::string& text : oldestFirst) engine::AddClipHistory(Main().Engine(), text);
}

std::vector<std::string> RelayPadTest::Entries(const platform::Control& list) {
  std::vector<std::string> entries;
  for (int index = 0; index < list.ListCount(); ++index) entries.push_back(list.ListItem(index));
  return entries;
}

platform::Point RelayPadTest::PointIn(const platform::sim::SimControl& control) {
  const platform::Rect client = MainForm().ClientRect();
  const platform::Rect bounds = control.Bounds();
  return {client.left + bounds.left + 3, client.top + bounds.top + 3};
}

}  // namespace relaypad::ui
