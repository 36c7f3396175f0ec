// The clipboard on User32, as CF_UNICODETEXT (CR LF line breaks, the engine's own form).
//
// A message-only window listens for changes (AddClipboardFormatListener): they arrive through the thread's
// message queue and so end the wait of the event pump. The text offered for a paste is rendered on demand,
// which tells when, and by which program, it is fetched.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class Win32Clipboard final : public Clipboard {
 public:
  // Throws PlatformError when the listening window cannot be made.
  Win32Clipboard();
  ~Win32Clipboard() override;

  ClipboardText Read() override;
  // Moves on every call: Read() tells news by the clipboard's own sequence number, and takes up a copy whose
  // owner did not answer once it does, which no count shows.
  std::uint64_t ChangeCount() override { return ++calls_; }
  void SetText(std::string_view text) override;
  std::unique_ptr<ClipboardSnapshot> Save() override;
  void OfferPasteText(std::string_view text) override;
  // Nothing to mark: a fetch is told apart by the program that opened the clipboard, not by its time.
  void BeforePasteKey() override {}
  // A fetch counts when the program that opened the clipboard to fetch names its window (most do); a fetch
  // by a program that names none, or any fetch after a first one by another program, cannot be attributed:
  // then the wait runs to its bound.
  SendResult WaitForPasteFetch(TaskHandle receiver) override;
  void Restore(const ClipboardSnapshot& saved) override;

 private:
  std::uint64_t calls_ = 0;
  struct Formats {
    UINT excludeFromMonitors;
    UINT inClipboardHistory;
    UINT uploadToCloud;
    UINT viewerIgnore;
  };
  struct Fetch {
    TaskHandle task;
    std::chrono::steady_clock::time_point when;
  };
  class Snapshot;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RenderOffer();
  // Puts the saved content back where RelayPad's offer still stands.
  void PutBack(const Snapshot& saved);
  // Puts back the content whose return waited for a receiver late to fetch, if one waits.
  void EndLateRestore();
  bool LateReceiverGone() const;
  bool IsSecret() const;

  const Formats formats_;
  HWND window_ = nullptr;

  // What Read() reported last, with the clipboard's sequence number then: unchanged content is not read again.
  ClipboardText reported_;
  bool reportedTooLarge_ = false;
  std::optional<DWORD> reportedSequence_;

  std::optional<std::wstring> offer_;  // the paste text while it is offered
  std::vector<Fetch> fetches_;
  // After a wait for the fetch ran out: the receiver, and the saved content put back once it fetched (a timer).
  std::optional<TaskHandle> unfetchedBy_;
  std::unique_ptr<Snapshot> lateRestore_;
  // The receiver's process while a late restore waits for it: once it has ended, nothing of its will fetch.
  OwnedHandle lateReceiver_;
};

}  // namespace relaypad::platform::win32
