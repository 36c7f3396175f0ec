// The clipboard on X11.
//
// CLIPBOARD is watched through XFixes and its text fetched once after every change of owner, so Read() answers
// from memory. RelayPad's own texts, and both selections restored after a paste, are served by a thread of its
// own on a connection of its own (X11SelectionLoop), so they stay available while the main thread waits.
//
// An owner that does not answer within a few seconds, or goes away in the middle of a transfer, is taken as
// offering no text: Read() then gives "" until the clipboard changes again.
#pragma once

#include "platform/Platform.h"
#include "platform/x11/X11SelectionAtoms.h"
#include "platform/x11/X11SelectionFetcher.h"
#include "platform/x11/X11SelectionLoop.h"
#include "platform/x11/X11SelectionPasteFetches.h"
#include "platform/x11/X11SelectionServer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace relaypad::platform::x11 {

class X11Clipboard : public Clipboard {
 public:
  // Connects to the display ("" for $DISPLAY). Throws PlatformError.
  explicit X11Clipboard(std::string_view displayName = "");
  ~X11Clipboard() override;

  ClipboardText Read() override;
  void SetText(std::string_view text) override;
  std::unique_ptr<ClipboardSnapshot> Save() override;
  void OfferPasteText(std::string_view text) override;
  bool WaitForPasteFetch(TaskHandle receiver) override;
  void Restore(const ClipboardSnapshot& saved) override;

  // Becomes readable when another program has changed the clipboard's text, for an idle loop to wake on;
  // ClearChangeFd() makes it unreadable again.
  int ChangeFd() const { return changeFd_; }
  void ClearChangeFd();

 private:
  struct State {
    ClipboardText text;
    bool tooLarge = false;
    bool operator==(const State& other) const {
      return text.text == other.text.text && text.secret == other.text.secret && tooLarge == other.tooLarge;
    }
  };
  class Snapshot;

  // Loop thread.
  void OnEvent(const XEvent& event);
  void OnDelivered(Window requestor, const SelectionContent& content, Atom target,
                   X11SelectionServer::Delivery delivery);
  void RefreshIfWanted();
  std::optional<State> FetchClipboardState();
  std::shared_ptr<const SelectionContent> SaveSelection(Atom selection);
  void SetOwnState(const State& state);

  std::shared_ptr<const SelectionContent> DesktopTextContent(std::string_view engineText) const;

  X11SelectionLoop loop_;
  const X11SelectionAtoms atoms_;
  const int xfixesEventBase_;
  X11SelectionFetcher fetcher_;
  X11SelectionServer server_;
  int changeFd_ = -1;

  // Loop thread only.
  bool refetchWanted_ = true;
  std::shared_ptr<const SelectionContent> offered_;
  std::map<Window, TaskHandle> requestorTasks_;

  // Shared between the threads.
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_;
  bool refreshPending_ = true;
  X11SelectionPasteFetches pasteFetches_;
};

}  // namespace relaypad::platform::x11
