/*
 * Creates the main window and wires its menus, fields and form events to the command methods.
 * Create must run before any command, since it fills form_, parts_ and engine_, which the commands
 * use unchecked. Load then reads the options into the shared state, the option dialogs change them
 * there, and Unload writes them back. The running flag lives in the same state and is changed here
 * together with the captions that show it.
 */
#include "ui/MAINWND/MainWnd.h"

#include <cstdio>

#include "core/Options.h"
#include "engine/Messages.h"
#include "engine/TargetWindow.h"
#include "ui/ABOUTWND/AboutWnd.h"
#include "ui/ACTOPT/ActOptWnd.h"
#include "ui/Binding.h"
#include "ui/ENVOPT/EnvOptWnd.h"
#include "ui/MAINWND/MainWndDesign.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/MDIMAINW/MdiMainWnd.h"
#include "ui/VIEWOPT/ViewOptWnd.h"

namespace relaypad::ui {
namespace {

constexpr char kStartCaption[] = "開始!(&S)";
constexpr char kStopCaption[] = "停止!(&S)";
constexpr char kStoppedWord[] = "停止中";
constexpr char kRunningWord[] = "動作中";
// Character codes as KeyPress delivers them: Ctrl+Enter comes as a code of its own, so only Shift
// has to be asked for separately.
constexpr int kEnter = 13;
constexpr int kCtrlEnter = 10;

using Names = MainWndNames;

// The values are matched to the members of MainWndParts by position. The controls all have the
// same type, so two swapped entries would compile and silently exchange their fields.
MainWndParts BindParts(const Binding& bind) {
  return {bind.Control(Names::StAppList), bind.Control(Names::CoAppList),     bind.Control(Names::StHistory),
          bind.Control(Names::CoHistory), bind.Control(Names::StClipHistory), bind.Control(Names::CoClipHistory),
          bind.Control(Names::StClip),    bind.Control(Names::TxClip),        bind.Menu(Names::MnStart)};
}

}  // namespace

MainWnd::MainWnd(platform::Platform& platform, core::AppState& state, MdiMainWnd& frame)
    : platform_(platform), state_(state), frame_(frame), popup_(platform.forms) {}

MainWnd::~MainWnd() = default;

void MainWnd::Create(platform::Form& frameForm) {
  form_ = platform_.forms.CreateForm(MainWndDesign(), &frameForm);
  const Binding bind(*form_, Names::Window);
  // Built in place: the parts refer to controls that belong to form_, so they are valid only as
  // long as that form.
  const MainWndParts& parts = parts_.emplace(BindParts(bind));
  engine_.emplace(engine::Engine{
      platform_, state_, engine::MainFields{parts.CoAppList, parts.CoHistory, parts.CoClipHistory, parts.TxClip},
      *this});
  form_->on.Load = [this] { Load(); };
  form_->on.Resize = [this] { LayoutMainWnd(); };
  form_->on.Unload = [this] { Unload(); };
  ConnectMenus(bind);
  ConnectFields();
  // Shown last, so that the handlers and all they use are in place for whatever events showing the
  // form raises.
  form_->Show();
}

void MainWnd::Load() {
  // Brings the flag and both captions into the stopped state, whatever they were before.
  StopRunning();
  state_.options = core::ReadOptions(state_.settings);
  if (state_.options.ViewToolBar) frame_.SetToolbarVisible(true);
}

void MainWnd::Unload() {
  // A failed write is only noted with the frame; unloading goes on.
  if (!core::WriteOptions(state_.settings, state_.options)) frame_.NoteSettingsNotSaved();
}

void MainWnd::ConnectMenus(const Binding& bind) {
  auto on = [this, &bind](const char* item, void (MainWnd::*command)()) {
    // The handler outlives this function, so it copies the member pointer and does not keep bind,
    // which is gone once Create returns.
    bind.Menu(item).Click = [this, command] { (this->*command)(); };
  };
  on(Names::MnEditFromHistory, &MainWnd::RecallFromHistory);
  on(Names::MnEditFromClip, &MainWnd::PasteFromClipHistory);
  on(Names::MnEditClear, &MainWnd::ClearEditText);
  on(Names::MnEditHistClear, &MainWnd::ClearTransferHistory);
  on(Names::MnEditClipHistClear, &MainWnd::ClearClipHistory);
  on(Names::MnTransMoveApp, &MainWnd::MoveEditToWindow);
  on(Names::MnTransCopyApp, &MainWnd::CopyEditToWindow);
  on(Names::MnTransCopyAppHist, &MainWnd::CopyHistoryToWindow);
  on(Names::MnTransCopyAppClip, &MainWnd::CopyClipHistoryToWindow);
  on(Names::MnTransMoveClip, &MainWnd::MoveEditToClipboard);
  on(Names::MnTransCopyClip, &MainWnd::CopyEditToClipboard);
  on(Names::MnTransCopyClipHist, &MainWnd::CopyHistoryToClipboard);
  on(Names::MnTransCopyClipClip, &MainWnd::CopyClipHistoryToClipboard);
  on(Names::MnStart, &MainWnd::ToggleRunning);
  bind.Menu(Names::MnEditExit).Click = [this] { frame_.ExitProgram(); };
  const platform::Form& frameForm = frame_.Form();
  bind.Menu(Names::MnOptAct).Click = [this, &frameForm] {
    ShowActOptWnd(platform_.forms, state_.options, frameForm);
  };
  bind.Menu(Names::MnOptView).Click = [this] { ShowViewOptWnd(platform_.forms, state_.options, frame_, *this); };
  bind.Menu(Names::MnOptEnv).Click = [this, &frameForm] {
    // The dialog gets the two history fields as well, because OK shortens their lists to the new
    // sizes at once.
    ShowEnvOptWnd(platform_.forms, state_.options, frameForm, parts_->CoHistory, parts_->CoClipHistory);
  };
  bind.Menu(Names::MnHelpAbout).Click = [this, &frameForm] { ShowAboutWnd(platform_.forms, frameForm); };
}

void MainWnd::ConnectFields() {
  const MainWndParts& parts = *parts_;
  for (platform::Control* field : {&parts.CoAppList, &parts.CoHistory, &parts.CoClipHistory, &parts.TxClip}) {
    // Remembers the last of these four fields to have the focus; it stays recorded when the focus
    // moves to some other control. The pointer is captured by value, as the loop variable changes
    // with each round.
    field->on.GotFocus = [this, field] { LastFocusControl_ = field; };
  }
  parts.CoAppList.on.DropDown = [this] { engine::RefreshTargetList(*engine_); };

  // The key's own Shift: an input method may deliver the key after the hand has let Shift go.
  auto shiftDown = [this] { return platform_.forms.ShiftWithKey(); };
  // Shift+Enter copies to the target window and Ctrl+Enter moves. Plain Enter and other keys pass
  // with ch unchanged, so the edit box still gets its line breaks.
  parts.TxClip.on.KeyPress = [this, shiftDown](int& ch) {
    if (ch == kEnter && shiftDown()) {
      ch = 0;
      CopyEditToWindow();
    } else if (ch == kCtrlEnter) {
      ch = 0;
      MoveEditToWindow();
    }
  };
  // The history fields are chosen from their lists, never typed into.
  auto historyKeys = [this, shiftDown](void (MainWnd::*recall)(), void (MainWnd::*deliver)()) {
    return [this, shiftDown, recall, deliver](int& ch) {
      // Tested before ch is cleared; afterwards no key would count as Enter. Ctrl+Enter has a
      // different code and so just beeps here.
      const bool enter = ch == kEnter;
      ch = 0;
      if (!enter) {
        platform_.forms.Beep();
      } else if (shiftDown()) {
        (this->*deliver)();
      } else {
        (this->*recall)();
      }
    };
  };
  parts.CoHistory.on.KeyPress = historyKeys(&MainWnd::RecallFromHistory, &MainWnd::CopyHistoryToWindow);
  parts.CoClipHistory.on.KeyPress = historyKeys(&MainWnd::PasteFromClipHistory, &MainWnd::CopyClipHistoryToWindow);
}

void MainWnd::ToggleRunning() {
  if (state_.running) {
    StopRunning();
    return;
  }
  StartRunning();
  // Only starting clears the edit box; stopping leaves its text alone.
  if (state_.options.ClrText) ClearEditText();
}

void MainWnd::StartRunning() {
  state_.running = true;
  // The menu item names what a click will do next, while the window caption names the present
  // state, so the two words are opposites.
  parts_->MnStart.SetCaption(kStopCaption);
  form_->SetCaption(kRunningWord);
}

// Can be called when already stopped, as Load and the move commands do without checking: it just
// sets the same values again.
void MainWnd::StopRunning() {
  state_.running = false;
  parts_->MnStart.SetCaption(kStartCaption);
  form_->SetCaption(kStoppedWord);
}

void MainWnd::ShowFieldPopup(platform::Point screen) { popup_.ShowFieldPopup(*this, frame_.Form(), screen); }

platform::WindowHandle MainWnd::FrameHandle() const { return frame_.Form().Handle(); }

}  // namespace relaypad::ui
