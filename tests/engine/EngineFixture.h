// The engine on an in-memory desktop: RelayPad's frame is one form holding the four fields the engine works
// on, and the main window's part is played by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "engine/Engine.h"
#include "platform/sim/SimDesktop.h"
#include "ui/MAINWND/MainWndNames.h"

namespace relaypad::engine {

class RecordingMainWindow final : public MainWindowActions {
 public:
  RecordingMainWindow(core::AppState& state, const platform::Form& frame) : state_(state), frame_(frame) {}

  void StopRunning() override {
    ++stops;
    state_.running = false;
  }
  void ShowFieldPopup(platform::Point screen) override { popups.push_back(screen); }
  platform::WindowHandle FrameHandle() const override { return frameListed ? frame_.Handle() : 0; }

  int stops = 0;
  bool frameListed = true;  // off: the window system does not list the shown frame yet (Wayland, a moment)
  std::vector<platform::Point> popups;

 private:
  core::AppState& state_;
  const platform::Form& frame_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();

  // Another program's window on top of the stacking order, not active.
  platform::WindowHandle AddWindow(const std::string& title);
  // Another program's window that the user has clicked into.
  platform::WindowHandle AddActiveWindow(const std::string& title);

  platform::sim::SimControl& CoAppList() { return frameForm.Get(ui::MainWndNames::CoAppList); }
  platform::sim::SimControl& CoHistory() { return frameForm.Get(ui::MainWndNames::CoHistory); }
  platform::sim::SimControl& CoClipHistory() { return frameForm.Get(ui::MainWndNames::CoClipHistory); }
  platform::sim::SimControl& TxClip() { return frameForm.Get(ui::MainWndNames::TxClip); }
  platform::WindowHandle Frame() const { return frameForm.Handle(); }

  std::vector<std::string> Entries(const platform::Control& list) const;
  std::vector<std::string> Messages() const { return desktop.forms.MessageTexts(); }

  platform::sim::SimDesktop desktop;
  platform::sim::SimWindows& windows = desktop.windows;
  platform::sim::SimKeyboard& keys = desktop.keys;
  platform::sim::SimClipboard& clipboard = desktop.clipboard;
  platform::Platform platform = desktop.platform();
  core::AppState state;
  std::unique_ptr<platform::Form> form;
  platform::sim::SimForm& frameForm;
  RecordingMainWindow mainWindow;
  Engine engine;
};

}  // namespace relaypad::engine
