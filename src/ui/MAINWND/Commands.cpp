// The shared commands of the menu bar, the toolbar, the popup menus and the keys.
#include "engine/EditOperand.h"
#include "engine/Histories.h"
#include "engine/Messages.h"
#include "engine/TargetWindow.h"
#include "engine/TextTransfer.h"
#include "ui/MAINWND/MainWnd.h"

namespace relaypad::ui {

void MainWnd::ClearEditText() { parts_->TxClip.SetText(""); }

// The engine:: prefix is needed: inside the class the bare name finds this member, not the free
// function.
void MainWnd::ClearTransferHistory() { engine::ClearTransferHistory(parts_->CoHistory); }

void MainWnd::ClearClipHistory() { engine::ClearClipHistory(parts_->CoClipHistory); }

// Puts text into the edit box, in place of either everything or just the selection, and moves the
// focus there. If the box refuses the text as too large, the failure is reported and the focus
// stays where it was.
void MainWnd::InsertIntoEditBox(bool replaceWhole, const std::string& text) {
  platform::Control& txClip = parts_->TxClip;
  try {
    if (replaceWhole) {
      txClip.SetText(text);
    } else {
      txClip.ReplaceSelection(text);
    }
  } catch (const platform::TextTooLarge&) {
    engine::ReportFailure(platform_.forms, engine::kTextTooLarge);
    return;
  }
  txClip.SetFocus();
}

void MainWnd::RecallFromHistory() { InsertIntoEditBox(true, parts_->CoHistory.Text()); }

void MainWnd::PasteFromClipHistory() { InsertIntoEditBox(false, parts_->CoClipHistory.Text()); }

// Callers must stop on 0; the user has been told by then, so they add no message of their own.
platform::WindowHandle MainWnd::TargetOrReport() {
  const platform::WindowHandle target = engine::FindTargetWindow(*engine_);
  if (target == 0) engine::ReportFailure(platform_.forms, engine::kNoTargetWindow);
  return target;
}

void MainWnd::CopyEditToWindow() {
  const platform::WindowHandle target = TargetOrReport();
  if (target == 0) return;
  const std::string operand = engine::EditOperand(parts_->TxClip);
  // The outcome of the delivery is not looked at here: the operand goes into the transfer history
  // either way.
  engine::DeliverAndReport(*engine_, target, operand);
  engine::AddTransferHistory(*engine_, operand);
}

void MainWnd::MoveEditToWindow() {
  const platform::WindowHandle target = TargetOrReport();
  if (target == 0) return;
  // Taken only once a target is known; without one the edit box is left alone and the running
  // state does not change.
  const std::string operand = engine::TakeEditOperand(parts_->TxClip);
  engine::DeliverAndReport(*engine_, target, operand);
  engine::AddTransferHistory(*engine_, operand);
  StopRunning();
}

void MainWnd::DeliverHistoryText(platform::Control& history) {
  // The target is checked first: without one the message shows even for an empty history.
  const platform::WindowHandle target = TargetOrReport();
  if (target == 0) return;
  const std::string text = history.Text();
  if (text.empty()) return;
  engine::DeliverAndReport(*engine_, target, text);
}

void MainWnd::CopyHistoryToWindow() { DeliverHistoryText(parts_->CoHistory); }

void MainWnd::CopyClipHistoryToWindow() { DeliverHistoryText(parts_->CoClipHistory); }

// Returns false after reporting a failure itself. LastClipText changes only on success, so after a
// refusal it still holds the earlier text.
bool MainWnd::PutOnClipboard(const std::string& text) {
  try {
    platform_.clipboard.SetText(text);
  } catch (const platform::PlatformError&) {
    engine::ReportFailure(platform_.forms, engine::kClipboardFailed);
    return false;
  }
  // Written by RelayPad itself: the clipboard watch must not take it for a new text.
  state_.LastClipText = text;
  return true;
}

void MainWnd::CopyOperandToClipboard(const std::string& operand) {
  const bool copied = PutOnClipboard(operand);
  // Even when the clipboard refused it, the text is kept in the transfer history.
  engine::AddTransferHistory(*engine_, operand);
  // The clipboard history takes only texts that reached the clipboard.
  if (copied) engine::AddClipHistory(*engine_, operand);
}

void MainWnd::CopyEditToClipboard() { CopyOperandToClipboard(engine::EditOperand(parts_->TxClip)); }

void MainWnd::MoveEditToClipboard() {
  // The operand is taken from the edit box before the clipboard is tried. If that fails, the text
  // can still be recalled from the transfer history.
  CopyOperandToClipboard(engine::TakeEditOperand(parts_->TxClip));
  StopRunning();
}

void MainWnd::CopyHistoryTextToClipboard(platform::Control& history) {
  const std::string text = history.Text();
  // An empty entry ends here silently, without replacing what the clipboard holds. Unlike
  // CopyOperandToClipboard, this path adds nothing to the transfer history.
  if (text.empty() || !PutOnClipboard(text)) return;
  engine::AddClipHistory(*engine_, text);
}

void MainWnd::CopyHistoryToClipboard() { CopyHistoryTextToClipboard(parts_->CoHistory); }

void MainWnd::CopyClipHistoryToClipboard() { CopyHistoryTextToClipboard(parts_->CoClipHistory); }

}  // namespace relaypad::ui
