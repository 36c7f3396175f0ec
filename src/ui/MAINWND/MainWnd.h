// The window the user works in: the frame's one child, with the menu bar, the target list, the two histories
// and the edit box, and the commands behind them.
#pragma once

#include <memory>
#include <optional>

#include "core/AppState.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "ui/POPUPMNU/PopupMenuWnd.h"

namespace relaypad::ui {

class Binding;
class MdiMainWnd;

// The main window's controls and the menu item its code changes, bound once as the window is made.
struct MainWndParts {
  platform::Control& StAppList;
  platform::Control& CoAppList;
  platform::Control& StHistory;
  platform::Control& CoHistory;
  platform::Control& StClipHistory;
  platform::Control& CoClipHistory;
  platform::Control& StClip;
  platform::Control& TxClip;
  platform::MenuItem& MnStart;
};

class MainWnd final : public engine::MainWindowActions {
 public:
  MainWnd(platform::Platform& platform, core::AppState& state, MdiMainWnd& frame);
  ~MainWnd() override;

  // Creates the window inside the frame and shows it, which runs its load step. Throws DesignError when the
  // design lacks a control or menu item the code names.
  void Create(platform::Form& frameForm);
  bool IsCreated() const { return form_ != nullptr; }
  platform::Form& Form() { return *form_; }
  const MainWndParts& Parts() const { return *parts_; }
  engine::Engine& Engine() { return *engine_; }

  // Places the fields and shows them as the view options say.
  void LayoutMainWnd();

  void ClearEditText();
  void ClearTransferHistory();
  void ClearClipHistory();
  void RecallFromHistory();
  void PasteFromClipHistory();
  void CopyEditToWindow();
  void MoveEditToWindow();
  void CopyHistoryToWindow();
  void CopyClipHistoryToWindow();
  void CopyEditToClipboard();
  void MoveEditToClipboard();
  void CopyHistoryToClipboard();
  void CopyClipHistoryToClipboard();
  void StartRunning();
  void StopRunning() override;

  // The field that last had the keyboard focus; nullptr before the first.
  platform::Control* LastFocusControl() const { return LastFocusControl_; }

  void ShowFieldPopup(platform::Point screen) override;
  platform::WindowHandle FrameHandle() const override;

 private:
  void Load();
  void Unload();
  void ConnectMenus(const Binding& bind);
  void ConnectFields();
  void ToggleRunning();
  void InsertIntoEditBox(bool replaceWhole, const std::string& text);
  // The target window, or 0 once it has been reported that there is none.
  platform::WindowHandle TargetOrReport();
  void DeliverHistoryText(platform::Control& history);
  void CopyHistoryTextToClipboard(platform::Control& history);
  void CopyOperandToClipboard(const std::string& operand);
  bool PutOnClipboard(const std::string& text);

  platform::Platform& platform_;
  core::AppState& state_;
  MdiMainWnd& frame_;
  std::unique_ptr<platform::Form> form_;
  std::optional<MainWndParts> parts_;
  std::optional<engine::Engine> engine_;
  PopupMenuWnd popup_;
  platform::Control* LastFocusControl_ = nullptr;
};

}  // namespace relaypad::ui
