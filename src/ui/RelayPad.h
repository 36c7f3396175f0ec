// One run of RelayPad on a given platform: its windows, its shared state and its idle tasks.
#pragma once

#include <optional>

#include "core/AppState.h"
#include "core/ExitSettings.h"
#include "core/Main.h"
#include "core/TopOption.h"
#include "engine/ClipboardWatch.h"
#include "engine/MouseActivation.h"
#include "platform/Platform.h"
#include "ui/MDIMAINW/MdiMainWnd.h"

namespace relaypad::ui {

class RelayPad final : public core::StartupWindows, public core::IdleTasks {
 public:
  RelayPad(platform::Platform& platform, core::ProfileFile settings);
  ~RelayPad() override;
  RelayPad(const RelayPad&) = delete;
  RelayPad& operator=(const RelayPad&) = delete;

  // Start-up, the idle loop, shutdown: returns when the last window has closed.
  void Run();

  core::AppState& State() { return state_; }
  MdiMainWnd& Frame() { return frame_; }

  void ShowFrame() override;
  void FocusEditBox() override;
  void PollClipboard() override;
  void TrackMouseActivation() override;
  void TopOptionTask() override;
  void NoteLastKnownSettings() override;
  void ExitProgram() override;

 private:
  platform::Platform& platform_;
  core::AppState state_;
  MdiMainWnd frame_;
  // They work on the main window's fields, which exist once the frame is shown.
  std::optional<engine::ClipboardWatch> clipboardWatch_;
  std::optional<engine::MouseActivation> mouseActivation_;
  core::TopOption topOption_;
  // Written if the window system is lost and the process ends without its shutdown.
  core::LastKnownSettings lastKnown_;
};

// Runs RelayPad with its settings file in the window system's profile folder.
void RunRelayPad(platform::Platform& platform);

}  // namespace relaypad::ui
