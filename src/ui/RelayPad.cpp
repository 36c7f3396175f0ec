#include "ui/RelayPad.h"

#include <filesystem>
#include <string>

#include "platform/LastWords.h"

namespace relaypad::ui {

RelayPad::RelayPad(platform::Platform& platform, core::ProfileFile settings)
    : platform_(platform), state_(settings), frame_(platform, state_), lastKnown_(std::move(settings)) {
  platform::SetLastWords([this] { lastKnown_.Write(); });
}

RelayPad::~RelayPad() {
  platform::SetLastWords({});
  platform_.forms.SaveRequested = nullptr;
}

void RelayPad::Run() {
  core::Main(platform_.forms, *this, *this);
  // The frame's unload has written the settings.
  lastKnown_.Forget();
}

void RelayPad::ShowFrame() {
  frame_.Show();
  // Only now are the options read and the frame placed: a save before would write what was never read.
  platform_.forms.SaveRequested = [this] { frame_.SaveSettings(); };
  engine::Engine& engine = frame_.Main().Engine();
  clipboardWatch_.emplace(engine);
  mouseActivation_.emplace(engine);
}

void RelayPad::FocusEditBox() { frame_.Main().Parts().TxClip.SetFocus(); }

void RelayPad::PollClipboard() { clipboardWatch_->PollClipboard(); }

void RelayPad::TrackMouseActivation() { mouseActivation_->TrackMouseActivation(); }

void RelayPad::TopOptionTask() { topOption_.Apply(platform_.windows, frame_.Form().Handle(), state_.options.Top); }

void RelayPad::NoteLastKnownSettings() { lastKnown_.Note({state_.options, frame_.PositionToStore()}); }

void RelayPad::ExitProgram() { frame_.ExitProgram(); }

void RunRelayPad(platform::Platform& platform) {
  // The folder is UTF-8; a plain string would be taken in the system's code page where paths are wide.
  const std::string directory = platform.windows.ProfileDirectory();
  const std::filesystem::path folder(std::u8string(directory.begin(), directory.end()));
  RelayPad relayPad(platform, core::ProfileFile(folder / "RELAYPAD.INI"));
  relayPad.Run();
}

}  // namespace relaypad::ui
