#include "ui/MAINWND/MainWnd.h"

#include <cstdio>

#include "core/Options.h"
#include "engine/Messages.h"
#include "engine/TargetWindow.h"
#include "ui/ABOUTWND/AboutWnd.h"
#include "ui/ACTOPT/ActOptWnd.h"
#include "ui/ENVOPT/EnvOptWnd.h"
#include "ui/MAINWND/MainWndDesign.h"
#include "ui/MDIMAINW/MdiMainWnd.h"
#include "ui/VIEWOPT/ViewOptWnd.h"

namespace relaypad::ui {
namespace {

constexpr char kStartCaption[] = "開始!(&S)";
constexpr char kStopCaption[] = "停止!(&S)";
constexpr char kStoppedWord[] = "停止中";
constexpr char kRunningWord[] = "動作中";
constexpr int kEnter = 13;
constexpr int kCtrlEnter = 10;

}  // namespace

MainWnd::MainWnd(platform::Platform& platform, core::AppState& state, MdiMainWnd& frame)
    : platform_(platform), state_(state), frame_(frame), popup_(platform.forms) {}

MainWnd::~MainWnd() = default;

void MainWnd::Create(platform::Form& frameForm) {
  form_ = platform_.forms.CreateForm(MainWndDesign(), &frameForm);
  engine_.emplace(engine::Engine{
      platform_, state_,
      engine::MainFields{Field("CoAppList"), Field("CoHistory"), Field("CoClipHistory"), Field("TxClip")}, *this});
  form_->on.Load = [this] { Load(); };
  form_->on.Resize = [this] { LayoutMainWnd(); };
  form_->on.Unload = [this] { Unload(); };
  ConnectMenus();
  ConnectFields();
  form_->Show();
}

void MainWnd::Load() {
  StopRunning();
  state_.options = core::ReadOptions(state_.settings);
  if (state_.options.ViewToolBar) frame_.SetToolbarVisible(true);
}

void MainWnd::Unload() {
  if (!core::WriteOptions(state_.settings, state_.options)) frame_.NoteSettingsNotSaved();
}

void MainWnd::ConnectMenus() {
  auto on = [this](const char* item, void (MainWnd::*command)()) {
    form_->Menu(item).Click = [this, command] { (this->*command)(); };
  };
  on("MnEditFromHistory", &MainWnd::RecallFromHistory);
  on("MnEditFromClip", &MainWnd::PasteFromClipHistory);
  on("MnEditClear", &MainWnd::ClearEditText);
  on("MnEditHistClear", &MainWnd::ClearTransferHistory);
  on("MnEditClipHistClear", &MainWnd::ClearClipHistory);
  on("MnTransMoveApp", &MainWnd::MoveEditToWindow);
  on("MnTransCopyApp", &MainWnd::CopyEditToWindow);
  on("MnTransCopyAppHist", &MainWnd::CopyHistoryToWindow);
  on("MnTransCopyAppClip", &MainWnd::CopyClipHistoryToWindow);
  on("MnTransMoveClip", &MainWnd::MoveEditToClipboard);
  on("MnTransCopyClip", &MainWnd::CopyEditToClipboard);
  on("MnTransCopyClipHist", &MainWnd::CopyHistoryToClipboard);
  on("MnTransCopyClipClip", &MainWnd::CopyClipHistoryToClipboard);
  on("MnStart", &MainWnd::ToggleRunning);
  form_->Menu("MnEditExit").Click = [this] { frame_.ExitProgram(); };
  const platform::Form& frameForm = frame_.Form();
  form_->Menu("MnOptAct").Click = [this, &frameForm] {
    ShowActOptWnd(platform_.forms, state_.options, frameForm);
  };
  form_->Menu("MnOptView").Click = [this] { ShowViewOptWnd(platform_.forms, state_.options, frame_, *this); };
  form_->Menu("MnOptEnv").Click = [this, &frameForm] {
    ShowEnvOptWnd(platform_.forms, state_.options, frameForm, Field("CoHistory"), Field("CoClipHistory"));
  };
  form_->Menu("MnHelpAbout").Click = [this, &frameForm] { ShowAboutWnd(platform_.forms, frameForm); };
}

void MainWnd::ConnectFields() {
  for (const char* name : {"CoAppList", "CoHistory", "CoClipHistory", "TxClip"}) {
    platform::Control& field = Field(name);
    field.on.GotFocus = [this, &field] { LastFocusControl_ = &field; };
  }
  Field("CoAppList").on.DropDown = [this] { engine::RefreshTargetList(*engine_); };

  // The key's own Shift: an input method may deliver the key after the hand has let Shift go.
  auto shiftDown = [this] { return platform_.forms.ShiftWithKey(); };
  Field("TxClip").on.KeyPress = [this, shiftDown](int& ch) {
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
  Field("CoHistory").on.KeyPress = historyKeys(&MainWnd::RecallFromHistory, &MainWnd::CopyHistoryToWindow);
  Field("CoClipHistory").on.KeyPress =
      historyKeys(&MainWnd::PasteFromClipHistory, &MainWnd::CopyClipHistoryToWindow);
}

void MainWnd::ToggleRunning() {
  if (state_.running) {
    StopRunning();
    return;
  }
  StartRunning();
  if (state_.options.ClrText) ClearEditText();
}

void MainWnd::StartRunning() {
  state_.running = true;
  form_->Menu("MnStart").SetCaption(kStopCaption);
  form_->SetCaption(kRunningWord);
}

void MainWnd::StopRunning() {
  state_.running = false;
  form_->Menu("MnStart").SetCaption(kStartCaption);
  form_->SetCaption(kStoppedWord);
}

void MainWnd::ShowFieldPopup(platform::Point screen) { popup_.ShowFieldPopup(*this, frame_.Form(), screen); }

platform::WindowHandle MainWnd::FrameHandle() const { return frame_.Form().Handle(); }

}  // namespace relaypad::ui
