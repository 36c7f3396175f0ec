// The multiple-document frame: its load, resize and unload steps, and the toolbar along its top edge.
#pragma once

#include <memory>
#include <optional>

#include "core/AppState.h"
#include "core/MainPos.h"
#include "platform/Platform.h"
#include "ui/MAINWND/MainWnd.h"

namespace relaypad::ui {

class MdiMainWnd {
 public:
  MdiMainWnd(platform::Platform& platform, core::AppState& state);

  // Shows the frame: its load step, then its first resize, which creates the main window. Throws DesignError
  // when a design lacks a control or menu item the code names.
  void Show();
  // Closes the frame: the main window's unload, then the frame's.
  void ExitProgram();
  void SetToolbarVisible(bool visible);
  // A settings write failed; reported once, when the frame closes.
  void NoteSettingsNotSaved() { settingsNotSaved_ = true; }
  // Writes what the shutdown writes, while the run goes on.
  void SaveSettings();
  // The position the frame's unload would store; nullopt while the frame is minimized or maximized.
  std::optional<core::TwipsGeometry> PositionToStore() const;

  platform::Form& Form() { return *form_; }
  const platform::Form& Form() const { return *form_; }
  MainWnd& Main() { return main_; }

 private:
  void Load();
  void Resize();
  void Unload();
  void ToolbarClick(int index);
  core::TwipsGeometry StoredPosition() const;
  void ReportSettingsNotSaved() const;

  platform::Platform& platform_;
  core::AppState& state_;
  std::unique_ptr<platform::Form> form_;
  platform::Control* toolbar_ = nullptr;  // PiToolBar
  MainWnd main_;
  bool settingsNotSaved_ = false;
  // Where the frame was put at start, in both units: unmoved, it is stored as it was read, not as pixels
  // converted back.
  struct Placement {
    core::TwipsGeometry twips;
    platform::Rect pixels;
  };
  std::optional<Placement> placed_;
};

}  // namespace relaypad::ui
