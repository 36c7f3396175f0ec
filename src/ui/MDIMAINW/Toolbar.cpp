// The toolbar's buttons: one command each, then the focus back to the field the user was working in.
#include "ui/MDIMAINW/FrameDesign.h"
#include "ui/MDIMAINW/MdiMainWnd.h"

namespace relaypad::ui {
namespace {

using Command = void (MainWnd::*)();

// By button index; EXIT (index 1) is the frame's own.
constexpr Command kCommands[kToolbarButtons] = {
    &MainWnd::ClearEditText,          nullptr,
    &MainWnd::RecallFromHistory,      &MainWnd::PasteFromClipHistory,
    &MainWnd::MoveEditToWindow,       &MainWnd::CopyEditToWindow,
    &MainWnd::CopyHistoryToWindow,    &MainWnd::CopyClipHistoryToWindow,
    &MainWnd::MoveEditToClipboard,    &MainWnd::CopyEditToClipboard,
    &MainWnd::CopyHistoryToClipboard, &MainWnd::CopyClipHistoryToClipboard,
};

constexpr int kExit = 1;
constexpr int kRecallFromHistory = 2;
constexpr int kPasteFromClipHistory = 3;

}  // namespace

void MdiMainWnd::ToolbarClick(int index) {
  if (index < 0 || index >= kToolbarButtons) return;
  if (index == kExit) {
    ExitProgram();
    return;
  }
  // Taken out of the table first: GCC 12 with the sanitizers warns wrongly about a call through the element.
  const Command command = kCommands[index];
  (main_.*command)();
  // The two commands that fill the edit box give it the focus themselves.
  if (index == kRecallFromHistory || index == kPasteFromClipHistory) return;
  platform::Control* field = main_.LastFocusControl();
  if (field != nullptr && field->IsVisible() && field->IsEnabled()) field->SetFocus();
}

}  // namespace relaypad::ui
