// The clipboard on X11.
//
// Both selections are watched through XFixes. Another program's content is read by a thread of its own on a
// connection of its own (the reader) as soon as it takes a selection: CLIPBOARD's text first, then everything a
// paste's save keeps of both selections. Read() and Save() answer from memory, so a slow or large owner never
// holds RelayPad's window; ChangeFd() tells when a new text has arrived. RelayPad's own texts, and both
// selections restored after a paste, are served by another thread with a connection of its own (X11SelectionLoop),
// so they stay available while the main thread waits and while the reader waits for a slow owner.
//
// RelayPad's own toolkit may own a selection too (a copy or a selection in its edit box). It serves it on the main
// thread, which cannot answer while it waits in a call of this class, so such content is fetched whole as soon as
// it appears, and Save() takes it from there. A fetch that a call of this class interrupted is made again once the
// call is over; one the toolkit did not answer in time (its thread busy elsewhere) a few more times.
//
// An owner that does not answer within a few seconds, or goes away in the middle of a transfer, is taken as
// offering no text: Read() then gives "" until the clipboard changes again. An owner that lists a password
// manager's hint but does not give it counts as offering a secret.
//
// A paste whose receiver did not fetch in time must not hand it the earlier clipboard when it asks late (it would
// paste that, possibly private, text): while the receiver's process is stopped the wait goes on for longer, and
// once given up the receiver's own requests keep getting the paste text until it has fetched it (or the clipboard
// changed hands, or a late bound passed); every other program gets the restored clipboard at once.
//
// The save of a selection is bounded in time and, with the other selection's, in bytes (kSaveTimeBound,
// kSaveByteBound) and fetches a text once for all its names; what does not fit is left out, and noted on stderr
// when a paste uses the save. A paste that comes while the reader is still at a new owner waits for it. A restored
// secret is served only as long as the program that offered it runs.
//
// At the end of the run, a clipboard RelayPad still serves (a copy, or one restored after a paste) would go with
// it: it is handed to a clipboard manager where one runs (CLIPBOARD_MANAGER, SAVE_TARGETS), waiting for it a
// bounded time. A secret is not handed over.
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
#include <optional>
#include <string_view>

namespace relaypad::platform::x11 {

class X11Clipboard : public Clipboard {
 public:
  // Connects to the display ("" for $DISPLAY). Throws PlatformError.
  explicit X11Clipboard(std::string_view displayName = "");
  ~X11Clipboard() override;

  ClipboardText Read() override;
  std::uint64_t ChangeCount() override;
  void SetText(std::string_view text) override;
  std::unique_ptr<ClipboardSnapshot> Save() override;
  void OfferPasteText(std::string_view text) override;
  // Nothing to mark: each fetch names its requestor, so only the receiver's counts whenever it comes.
  void BeforePasteKey() override {}
  SendResult WaitForPasteFetch(TaskHandle receiver) override;
  void Restore(const ClipboardSnapshot& saved) override;

  // Becomes readable when another program has changed the clipboard's text, for an idle loop to wake on;
  // ClearChangeFd() makes it unreadable again.
  int ChangeFd() const { return changeFd_; }
  void ClearChangeFd();

 private:
  struct State {
    ClipboardText text;
    bool tooLarge = false;
    bool failed = false;  // the loop thread failed while it took up the clipboard's change
    bool operator==(const State& other) const {
      return text.text == other.text.text && text.secret == other.text.secret && tooLarge == other.tooLarge &&
             failed == other.failed;
    }
  };
  // What is known of one selection's owner, kept on the loop thread.
  struct Watch {
    bool changed = true;     // its owner changed since it was last looked at
    Window ownOwner = None;  // an owner in RelayPad's own process, and everything it offered
    std::shared_ptr<const SelectionContent> ownContent;
    int unansweredFetches = 0;  // of the current own owner, in a row
    X11SelectionLoop::Clock::time_point retryAt = X11SelectionLoop::Clock::time_point::max();
  };
  // Another program's content of one selection, kept on the reader's thread.
  struct Reading {
    bool changed = true;  // its owner changed since it was last read
    Window owner = None;  // None: the selection has no owner, or one the reader leaves to the loop thread
    std::shared_ptr<const SelectionContent> content;
    std::size_t unsaved = 0;
  };
  using Readings = std::map<Atom, Reading>;
  // Everything an owner offered, as far as it answered; Failed or Interrupted when it stopped answering.
  struct Fetched {
    X11SelectionFetcher::Outcome outcome = X11SelectionFetcher::Outcome::Done;
    SelectionContent content;
    std::size_t unsaved = 0;  // targets left out: refused by the owner not counted
  };
  // What is left of the bounds of one selection's save.
  struct SaveBudget {
    X11SelectionLoop::Clock::time_point deadline;
    std::size_t bytes = 0;
  };
  // A paste the receiver had not fetched when the wait gave up.
  struct LatePaste {
    TaskHandle receiver = 0;  // 0: unknown, every requestor may be it
    std::shared_ptr<const SelectionContent> content;
    X11SelectionLoop::Clock::time_point until;
  };
  // One selection as a paste saved it.
  struct SavedSelection {
    std::shared_ptr<const SelectionContent> content;  // nullptr: the selection had no owner
    Window owner = None;  // the other program's window that offered it; None for RelayPad's own process
  };
  class Snapshot;

  // Loop thread.
  void OnEvent(const XEvent& event);
  void OnDelivered(Window requestor, const SelectionContent& content, Atom target,
                   X11SelectionServer::Delivery delivery);
  std::shared_ptr<const SelectionContent> LateContentFor(Window requestor);
  TaskHandle TaskOfRequestor(Window requestor);
  // Asks for the owner's exit to be told; false when it has gone already.
  bool WatchForExit(Window owner);
  void EndSecretsOf(Window owner);
  void RefreshIfWanted();
  // Reader thread.
  void ReadOthersIfWanted();
  void ReadOther(Atom selection, Reading& reading);
  void PublishIfStillOwner(Display* display, Atom selection, Window owner, const State& state);
  void HandOverToManager();
  void OnFailure(std::string_view what, bool& primed);
  void MarkPrimed(bool& primed);
  bool Refresh(Atom selection, Watch& watch);
  void RetryLater(Watch& watch);
  void TakeUpDueRetries(X11SelectionLoop::Clock::time_point now);
  X11SelectionLoop::Clock::time_point NextRetry() const;
  bool IsOwnProcess(Display* display, Window window);
  // Reader thread: fills `fetched` with the text target and the hint as fetched.
  State FetchTextState(Window owner, SelectionContent& fetched);
  State TextStateOf(Display* display, const SelectionContent& content);
  Fetched FetchEveryTarget(X11SelectionFetcher& fetcher, Atom selection, Window owner,
                           X11SelectionFetcher::OwnerThread ownerThread, SaveBudget& budget,
                           const SelectionContent& known);
  SavedSelection SaveSelection(Atom selection, const Readings& others, std::size_t& unsaved);
  void Publish(const State& state, bool signal);
  void PublishLocked(const State& state, bool signal);  // mutex_ held

  std::shared_ptr<const SelectionContent> DesktopTextContent(std::string_view engineText) const;

  X11SelectionLoop loop_;
  const X11SelectionAtoms atoms_;
  const int xfixesEventBase_;
  X11SelectionFetcher fetcher_;
  X11SelectionServer server_;
  X11SelectionLoop reader_;
  X11SelectionFetcher readerFetcher_;
  int changeFd_ = -1;

  // Loop thread only.
  std::map<Atom, Watch> watches_;
  std::shared_ptr<const SelectionContent> offered_;
  std::optional<LatePaste> latePaste_;
  std::map<Atom, Window> secretOwners_;  // of restored secrets: the program whose exit ends serving them

  // Reader thread only.
  Readings readings_;

  // Shared between the threads.
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_;
  bool primed_ = false;  // the text on the clipboard at start has been read: by both threads
  bool loopPrimed_ = false;
  bool readerPrimed_ = false;
  std::uint64_t changes_ = 0;
  X11SelectionPasteFetches pasteFetches_;
};

}  // namespace relaypad::platform::x11
