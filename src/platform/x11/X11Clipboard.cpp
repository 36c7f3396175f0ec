#include "platform/x11/X11Clipboard.h"

#include "platform/QuitRequest.h"

#include "platform/LineBreaks.h"
#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11ProcessState.h"
#include "platform/x11/X11SelectionText.h"

#include <X11/extensions/Xfixes.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace relaypad::platform::x11 {

namespace {

using Clock = X11SelectionLoop::Clock;
using Outcome = X11SelectionFetcher::Outcome;
using OwnerThread = X11SelectionFetcher::OwnerThread;

constexpr std::size_t kMaxTextBytes = std::size_t{64} * 1024 * 1024;
// Longer than the fetcher's own bounds for one text; a wait beyond it answers with no text.
constexpr auto kFirstReadWait = std::chrono::seconds(15);
// Clipboard watchers fetch as well as the receiver, and a receiver may ask more than once (TARGETS, then text).
constexpr auto kPasteQuietPeriod = std::chrono::milliseconds(60);
constexpr auto kPasteFetchBound = std::chrono::milliseconds(1500);
// A receiver whose process is stopped (SIGSTOP, a debugger) fetches once it runs again: it is given the usual
// bound from the moment it was last seen stopped, up to this in all. RelayPad's window waits meanwhile.
constexpr auto kStoppedReceiverBound = std::chrono::seconds(8);
constexpr auto kStoppedReceiverPoll = std::chrono::milliseconds(100);
// After the wait gave up, the receiver's own late requests get the paste text for at most this long.
constexpr auto kLatePasteBound = std::chrono::seconds(60);
// The save of a selection takes at most this long, and both selections' saves hold at most this many bytes: an
// owner offering many, large or slow formats keeps the reader, and a paste that comes meanwhile, by no more.
// Formats beyond them are left out (noted on stderr) and are gone once the clipboard is restored.
constexpr auto kSaveTimeBound = std::chrono::seconds(2);
constexpr std::size_t kSaveByteBound = std::size_t{64} * 1024 * 1024;
// RelayPad's own toolkit answers once its thread is free again (after sending keystrokes, say); an owner of its
// own process that keeps silent for longer is taken as offering what it answered so far.
constexpr int kUnansweredFetchRetries = 10;
constexpr auto kUnansweredFetchRetryDelay = std::chrono::milliseconds(500);
// A clipboard manager fetches the content at the end of the run while RelayPad waits, its exit held up by no more.
constexpr auto kHandOverBound = std::chrono::seconds(3);

int XFixesEventBase(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    throw PlatformError("clipboard: the X server lacks the XFixes extension");
  }
  return eventBase;
}

const SelectionData* Find(const SelectionContent& content, Atom target) {
  const auto item =
      std::find_if(content.begin(), content.end(), [&](const auto& entry) { return entry.first == target; });
  return item != content.end() ? &item->second : nullptr;
}

bool IsSecret(const SelectionContent& content, const X11SelectionAtoms& atoms) {
  const SelectionData* hint = Find(content, atoms.passwordManagerHint);
  return hint != nullptr && *hint->bytes == "secret";
}

// A hint listed but not given (refused, late) counts as a secret: a password manager's copy must not be
// recorded because it answered slowly.
void AddUnreadHint(SelectionContent& content, const X11SelectionAtoms& atoms) {
  content.emplace_back(atoms.passwordManagerHint,
                       SelectionData{atoms.utf8String, 8, std::make_shared<const std::string>("secret")});
}

}  // namespace

class X11Clipboard::Snapshot : public ClipboardSnapshot {
 public:
  SavedSelection clipboard;
  SavedSelection primary;
  State state;  // what Read() reported meanwhile
};

X11Clipboard::X11Clipboard(std::string_view displayName)
    : loop_(displayName),
      atoms_(loop_.display()),
      xfixesEventBase_(XFixesEventBase(loop_.display())),
      fetcher_(loop_, atoms_, xfixesEventBase_, kMaxTextBytes),
      server_(
          loop_, atoms_,
          [this](Window requestor, const SelectionContent& content, Atom target,
                 X11SelectionServer::Delivery delivery) { OnDelivered(requestor, content, target, delivery); },
          [this](Window requestor) { return LateContentFor(requestor); }),
      reader_(displayName),
      readerFetcher_(reader_, atoms_, xfixesEventBase_, kMaxTextBytes),
      watches_{{atoms_.clipboard, {}}, {atoms_.primary, {}}},
      readings_{{atoms_.clipboard, {}}, {atoms_.primary, {}}} {
  changeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (changeFd_ < 0) throw PlatformError("clipboard: cannot create a change descriptor");
  constexpr unsigned long kOwnerChanges = XFixesSetSelectionOwnerNotifyMask |
                                          XFixesSelectionWindowDestroyNotifyMask |
                                          XFixesSelectionClientCloseNotifyMask;
  for (const auto& [selection, watch] : watches_) {
    XFixesSelectSelectionInput(loop_.display(), loop_.window(), selection, kOwnerChanges);
    XFixesSelectSelectionInput(reader_.display(), reader_.window(), selection, kOwnerChanges);
  }
  reader_.Start({
      .event =
          [this](const XEvent& event) {
            if (event.type != xfixesEventBase_ + XFixesSelectionNotify) return;
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            if (const auto reading = readings_.find(notify.selection); reading != readings_.end())
              reading->second.changed = true;
          },
      .idle = [this] { ReadOthersIfWanted(); },
      .timer = [](Clock::time_point) {},
      .nextTimer = [] { return Clock::time_point::max(); },
      .failed = [this](std::string_view what) { OnFailure(what, readerPrimed_); },
  });
  loop_.Start({
      .event = [this](const XEvent& event) { OnEvent(event); },
      .idle = [this] { RefreshIfWanted(); },
      .timer =
          [this](Clock::time_point now) {
            server_.Expire(now);
            TakeUpDueRetries(now);
          },
      .nextTimer = [this] { return std::min(server_.NextExpiry(), NextRetry()); },
      .failed = [this](std::string_view what) { OnFailure(what, loopPrimed_); },
  });
}

X11Clipboard::~X11Clipboard() {
  // The manager's taking of the clipboard is no news to read.
  reader_.Stop();
  try {
    loop_.Call([this] { HandOverToManager(); });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relaypad: clipboard: not handed to the clipboard manager: %s\n", error.what());
  }
  loop_.Stop();
  close(changeFd_);
}

ClipboardText X11Clipboard::Read() {
  std::unique_lock lock(mutex_);
  if (!primed_) {
    // RelayPad's own toolkit, which may own a selection, cannot answer from this thread meanwhile.
    const X11SelectionLoop::CallerWait waiting(loop_);
    changed_.wait_for(lock, kFirstReadWait, [this] { return primed_; });
  }
  if (state_.tooLarge) throw TextTooLarge();
  if (state_.failed) throw PlatformError("clipboard: the change could not be taken up");
  return state_.text;
}

std::uint64_t X11Clipboard::ChangeCount() {
  const std::lock_guard lock(mutex_);
  return changes_;
}

void X11Clipboard::SetText(std::string_view text) {
  auto content = DesktopTextContent(text);
  loop_.Call([&] {
    secretOwners_.erase(atoms_.clipboard);
    if (!server_.Own(atoms_.clipboard, std::move(content), loop_.ServerTime())) {
      throw PlatformError("clipboard: cannot take the clipboard");
    }
    Publish({ClipboardText{std::string(text), false}, false}, false);
  });
}

std::unique_ptr<ClipboardSnapshot> X11Clipboard::Save() {
  // RelayPad's own toolkit cannot answer the loop meanwhile.
  const X11SelectionLoop::CallerWait waiting(loop_);
  // A change made elsewhere just before is taken in first (this waits for a read still going on), so that the
  // text Restore() brings back as seen is that of the content saved.
  const Readings others = reader_.Call([this] {
    // So is a copy whose notice has not reached the reader yet: the owner it asks for now tells.
    for (auto& [selection, reading] : readings_) {
      if (XGetSelectionOwner(reader_.display(), selection) != reading.owner) reading.changed = true;
    }
    ReadOthersIfWanted();
    return readings_;
  });
  return loop_.Call([&] {
    RefreshIfWanted();
    auto snapshot = std::make_unique<Snapshot>();
    std::size_t unsaved = 0;
    snapshot->clipboard = SaveSelection(atoms_.clipboard, others, unsaved);
    snapshot->primary = SaveSelection(atoms_.primary, others, unsaved);
    if (unsaved > 0) {
      std::fprintf(stderr, "relaypad: %zu clipboard formats beyond %lld s or %zu MiB were not saved for a paste\n",
                   unsaved, static_cast<long long>(kSaveTimeBound.count()),
                   kSaveByteBound / (std::size_t{1024} * 1024));
    }
    const std::lock_guard lock(mutex_);
    snapshot->state = state_;
    return std::unique_ptr<ClipboardSnapshot>(std::move(snapshot));
  });
}

void X11Clipboard::OfferPasteText(std::string_view text) {
  auto content = DesktopTextContent(text);
  loop_.Call([&] {
    const Time time = loop_.ServerTime();
    {
      const std::lock_guard lock(mutex_);
      pasteFetches_.Clear();
    }
    latePaste_.reset();
    secretOwners_.clear();
    offered_ = content;
    const bool owned = server_.Own(atoms_.clipboard, content, time);
    if (!server_.Own(atoms_.primary, content, time) || !owned) {
      throw PlatformError("clipboard: cannot offer the paste text");
    }
  });
}

SendResult X11Clipboard::WaitForPasteFetch(TaskHandle receiver) {
  const SendResult fetched = [&] {
    const X11SelectionLoop::CallerWait waiting(loop_);
    const auto start = Clock::now();
    auto lastSeenRunning = start;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (QuitWasRequested()) return SendResult::Stopped;
      const auto now = Clock::now();
      const auto activity = pasteFetches_.Of(receiver);
      if (activity.fetched) {
        const auto quietEnd = activity.last + kPasteQuietPeriod;
        if (activity.transfers == 0 && now >= quietEnd) return SendResult::Delivered;
        changed_.wait_until(lock, std::max(quietEnd, now + kPasteQuietPeriod / 4));
        continue;
      }
      if (receiver != 0 && IsProcessStopped(receiver)) lastSeenRunning = now;
      const auto bound = std::min(lastSeenRunning + kPasteFetchBound, start + kStoppedReceiverBound);
      if (now >= bound) return SendResult::PasteNotFetched;
      changed_.wait_until(lock, std::min(bound, now + kStoppedReceiverPoll));
    }
  }();
  if (fetched != SendResult::Delivered) {
    loop_.Call([&] {
      if (offered_ != nullptr) latePaste_ = LatePaste{receiver, offered_, Clock::now() + kLatePasteBound};
    });
  }
  return fetched;
}

void X11Clipboard::Restore(const ClipboardSnapshot& saved) {
  const auto* snapshot = dynamic_cast<const Snapshot*>(&saved);
  if (snapshot == nullptr) throw PlatformError("clipboard: the snapshot is not of this clipboard");
  loop_.Call([&] {
    // A late receiver's fetch of the paste text is still to be told apart.
    if (!latePaste_) offered_ = nullptr;
    const Time time = loop_.ServerTime();
    bool owned = true;
    bool clipboardRestored = false;
    bool clipboardEmptied = false;
    for (const auto& [selection, saved] :
         {std::pair{atoms_.clipboard, snapshot->clipboard}, std::pair{atoms_.primary, snapshot->primary}}) {
      // A program that copied during the delivery holds the newer content: it stays, and is watched as news.
      if (XGetSelectionOwner(loop_.display(), selection) != loop_.window()) continue;
      if (selection == atoms_.clipboard) clipboardRestored = true;
      secretOwners_.erase(selection);
      const bool secret = saved.content != nullptr && saved.owner != None && IsSecret(*saved.content, atoms_);
      if (saved.content == nullptr || (secret && !WatchForExit(saved.owner))) {
        // A secret whose owner has gone meanwhile would have gone with it.
        server_.Disown(selection, time);
        if (selection == atoms_.clipboard && saved.content != nullptr) clipboardEmptied = true;
      } else if (!server_.Own(selection, saved.content, time)) {
        owned = false;
      } else if (secret) {
        secretOwners_[selection] = saved.owner;
      }
    }
    if (clipboardEmptied) {
      Publish({}, true);
    } else if (clipboardRestored) {
      Publish(snapshot->state, false);
    }
    if (!owned) throw PlatformError("clipboard: cannot restore the clipboard");
  });
}

void X11Clipboard::ClearChangeFd() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(changeFd_, &count, sizeof count);
}

std::shared_ptr<const SelectionContent> X11Clipboard::DesktopTextContent(std::string_view engineText) const {
  std::string desktop = ToDesktopLineBreaks(engineText);
  if (desktop.size() > kMaxTextBytes) throw TextTooLarge();
  return std::make_shared<const SelectionContent>(TextContent(std::move(desktop), atoms_));
}

void X11Clipboard::OnEvent(const XEvent& event) {
  if (server_.Handle(event)) return;
  if (event.type == DestroyNotify) {
    EndSecretsOf(event.xdestroywindow.window);
    return;
  }
  if (event.type != xfixesEventBase_ + XFixesSelectionNotify) return;
  const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  const auto watch = watches_.find(notify.selection);
  // RelayPad's own changes are known already; the temporary paste text in particular is never news.
  if (watch == watches_.end() || notify.owner == loop_.window()) return;
  // Another program's copy: a late receiver pastes that, as the user would expect.
  if (notify.selection == atoms_.clipboard) latePaste_.reset();
  watch->second.changed = true;
  watch->second.unansweredFetches = 0;
  watch->second.retryAt = Clock::time_point::max();
}

void X11Clipboard::OnDelivered(Window requestor, const SelectionContent& content, Atom target,
                               X11SelectionServer::Delivery delivery) {
  if (&content != offered_.get() || !atoms_.IsTextTarget(target)) return;
  const TaskHandle task = TaskOfRequestor(requestor);
  const std::lock_guard lock(mutex_);
  pasteFetches_.Note(task, delivery, Clock::now());
  changed_.notify_all();
}

std::shared_ptr<const SelectionContent> X11Clipboard::LateContentFor(Window requestor) {
  if (!latePaste_) return nullptr;
  const auto now = Clock::now();
  if (now >= latePaste_->until) {
    latePaste_.reset();
    return nullptr;
  }
  if (latePaste_->receiver != 0 && TaskOfRequestor(requestor) != latePaste_->receiver) return nullptr;
  {
    const std::lock_guard lock(mutex_);
    // The quiet period lets the receiver's own clipboard watching and its paste both have the text.
    const auto activity = pasteFetches_.Of(latePaste_->receiver);
    if (activity.fetched && activity.transfers == 0 && now >= activity.last + kPasteQuietPeriod) {
      latePaste_.reset();
      return nullptr;
    }
  }
  return latePaste_->content;
}

TaskHandle X11Clipboard::TaskOfRequestor(Window requestor) {
  // Asked every time: a window id is reused once its client has gone, by whichever client connects next.
  return ClientPidOfResource(loop_.display(), requestor);
}

bool X11Clipboard::WatchForExit(Window owner) {
  ErrorTrap trap(loop_.display());
  XSelectInput(loop_.display(), owner, StructureNotifyMask);
  return !trap.Failed();
}

void X11Clipboard::EndSecretsOf(Window owner) {
  for (auto entry = secretOwners_.begin(); entry != secretOwners_.end();) {
    if (entry->second != owner) {
      ++entry;
      continue;
    }
    const Atom selection = entry->first;
    entry = secretOwners_.erase(entry);
    if (XGetSelectionOwner(loop_.display(), selection) != loop_.window()) continue;
    // Not ServerTime(): its wait would hand events to this very handler.
    server_.Disown(selection, CurrentTime);
    if (selection == atoms_.clipboard) Publish({}, true);
  }
}

void X11Clipboard::RefreshIfWanted() {
  // A selection of RelayPad's own toolkit cannot be fetched while a caller waits; it is taken up again later.
  std::vector<Atom> interrupted;
  for (;;) {
    const auto next = std::find_if(watches_.begin(), watches_.end(), [&](const auto& entry) {
      return entry.second.changed &&
             std::find(interrupted.begin(), interrupted.end(), entry.first) == interrupted.end();
    });
    if (next == watches_.end()) break;
    next->second.changed = false;
    if (!Refresh(next->first, next->second)) {
      next->second.changed = true;
      interrupted.push_back(next->first);
    }
  }
  MarkPrimed(loopPrimed_);
}

void X11Clipboard::ReadOthersIfWanted() {
  for (;;) {
    const auto next =
        std::find_if(readings_.begin(), readings_.end(), [](const auto& entry) { return entry.second.changed; });
    if (next == readings_.end()) break;
    next->second.changed = false;
    ReadOther(next->first, next->second);
  }
  MarkPrimed(readerPrimed_);
}

void X11Clipboard::ReadOther(Atom selection, Reading& reading) {
  Display* const display = reader_.display();
  const Window owner = XGetSelectionOwner(display, selection);
  reading.owner = None;
  reading.content = nullptr;
  reading.unsaved = 0;
  // RelayPad's own content is known; its toolkit's is fetched by the loop thread, which knows when the toolkit
  // cannot answer.
  if (owner == loop_.window() || (owner != None && IsOwnProcess(display, owner))) return;
  SelectionContent text;
  if (owner != None && selection == atoms_.clipboard) {
    PublishIfStillOwner(display, selection, owner, FetchTextState(owner, text));
  } else if (selection == atoms_.clipboard) {
    PublishIfStillOwner(display, selection, owner, {});
  }
  if (owner == None || reading.changed) return;
  // Both selections' saves together hold no more than the bound.
  std::size_t otherBytes = 0;
  for (const auto& [other, read] : readings_) {
    if (other == selection || read.content == nullptr) continue;
    for (const auto& [target, data] : *read.content) otherBytes += data.bytes->size();
  }
  SaveBudget budget{Clock::now() + kSaveTimeBound, kSaveByteBound - std::min(otherBytes, kSaveByteBound)};
  auto fetched = FetchEveryTarget(readerFetcher_, selection, owner, OwnerThread::Other, budget, text);
  if (reading.changed) return;
  reading.owner = owner;
  reading.content = std::make_shared<const SelectionContent>(std::move(fetched.content));
  reading.unsaved = fetched.unsaved;
}

void X11Clipboard::PublishIfStillOwner(Display* display, Atom selection, Window owner, const State& state) {
  const std::lock_guard lock(mutex_);
  // Under the lock: RelayPad's own change, published after it took the selection, comes after this one.
  if (XGetSelectionOwner(display, selection) != owner) return;
  PublishLocked(state, true);
}

void X11Clipboard::HandOverToManager() {
  Display* const display = loop_.display();
  if (XGetSelectionOwner(display, atoms_.clipboard) != loop_.window()) return;
  if (XGetSelectionOwner(display, atoms_.clipboardManager) == None) return;
  const auto content = server_.ContentOf(atoms_.clipboard);
  if (content == nullptr || IsSecret(*content, atoms_)) return;
  std::vector<long> targets;
  for (const auto& [target, data] : *content) targets.push_back(static_cast<long>(target));
  const Atom property = atoms_.fetchProperties.front();
  const SelectionData list = LongsData(atoms_.atom, targets);
  XChangeProperty(display, loop_.window(), property, atoms_.atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.bytes->data()), static_cast<int>(list.ItemCount()));
  XConvertSelection(display, atoms_.clipboardManager, atoms_.saveTargets, property, loop_.window(),
                    loop_.ServerTime());
  // The manager's requests for the content are served meanwhile, as every other event.
  loop_.WaitForEvent(
      [&](const XEvent& event) {
        return event.type == SelectionNotify && event.xselection.selection == atoms_.clipboardManager &&
               event.xselection.target == atoms_.saveTargets;
      },
      Clock::now() + kHandOverBound);
}

void X11Clipboard::OnFailure(std::string_view what, bool& primed) {
  // The message names the failure only (an allocation, say), never a text.
  std::fprintf(stderr, "relaypad: clipboard: %.*s\n", static_cast<int>(what.size()), what.data());
  // Read() fails from now on until the clipboard changes again.
  Publish({.text = {}, .tooLarge = false, .failed = true}, true);
  MarkPrimed(primed);
}

void X11Clipboard::MarkPrimed(bool& primed) {
  const std::lock_guard lock(mutex_);
  primed = true;
  if (!primed_ && loopPrimed_ && readerPrimed_) {
    primed_ = true;
    ++changes_;  // what Read() reports is known from now on
    changed_.notify_all();
  }
}

bool X11Clipboard::Refresh(Atom selection, Watch& watch) {
  Display* const display = loop_.display();
  const Window owner = XGetSelectionOwner(display, selection);
  watch.ownOwner = None;
  watch.ownContent = nullptr;
  // Another program's content is the reader's.
  if (owner == loop_.window() || owner == None || !IsOwnProcess(display, owner)) return true;
  SaveBudget budget{Clock::now() + kSaveTimeBound, kSaveByteBound};
  auto fetched = FetchEveryTarget(fetcher_, selection, owner, OwnerThread::Callers, budget, {});
  if (fetched.outcome == Outcome::Interrupted) return false;
  if (fetched.outcome == Outcome::Failed) {
    RetryLater(watch);
  } else {
    watch.unansweredFetches = 0;
  }
  watch.ownOwner = owner;
  watch.ownContent = std::make_shared<const SelectionContent>(std::move(fetched.content));
  // Changed hands again while fetching: only the newest owner's text counts.
  if (selection == atoms_.clipboard && !watch.changed)
    PublishIfStillOwner(display, selection, owner, TextStateOf(display, *watch.ownContent));
  return true;
}

void X11Clipboard::RetryLater(Watch& watch) {
  // A new owner is looked at anyway.
  if (watch.changed || ++watch.unansweredFetches > kUnansweredFetchRetries) return;
  watch.retryAt = Clock::now() + kUnansweredFetchRetryDelay;
}

void X11Clipboard::TakeUpDueRetries(Clock::time_point now) {
  for (auto& [selection, watch] : watches_) {
    if (watch.retryAt > now) continue;
    watch.retryAt = Clock::time_point::max();
    watch.changed = true;
  }
}

Clock::time_point X11Clipboard::NextRetry() const {
  auto next = Clock::time_point::max();
  for (const auto& [selection, watch] : watches_) next = std::min(next, watch.retryAt);
  return next;
}

bool X11Clipboard::IsOwnProcess(Display* display, Window window) {
  return ClientPidOfResource(display, window) == static_cast<std::uint64_t>(getpid());
}

X11Clipboard::State X11Clipboard::FetchTextState(Window owner, SelectionContent& fetched) {
  const auto targets = readerFetcher_.Fetch(atoms_.clipboard, owner, atoms_.targets);
  if (targets.outcome != Outcome::Done) return {};
  const auto offered = LongsOf(targets.data);
  const auto offers = [&](Atom target) {
    return std::find(offered.begin(), offered.end(), target) != offered.end();
  };
  for (const Atom target : atoms_.TextTargetsByPreference()) {
    if (!offers(target)) continue;
    auto text = readerFetcher_.Fetch(atoms_.clipboard, owner, target);
    if (text.outcome == Outcome::Refused) continue;
    if (text.outcome == Outcome::TooLarge) return {{}, true};
    if (text.outcome != Outcome::Done) {
      fetched.clear();
      return {};
    }
    fetched.emplace_back(target, std::move(text.data));
    break;
  }
  if (offers(atoms_.passwordManagerHint)) {
    auto hint = readerFetcher_.Fetch(atoms_.clipboard, owner, atoms_.passwordManagerHint);
    if (hint.outcome == Outcome::Done) {
      fetched.emplace_back(atoms_.passwordManagerHint, std::move(hint.data));
    } else {
      AddUnreadHint(fetched, atoms_);
    }
  }
  return TextStateOf(reader_.display(), fetched);
}

X11Clipboard::State X11Clipboard::TextStateOf(Display* display, const SelectionContent& content) {
  State state;
  for (const Atom target : atoms_.TextTargetsByPreference()) {
    const SelectionData* text = Find(content, target);
    if (text == nullptr) continue;
    state.text.text = ToEngineLineBreaks(DecodeText(display, atoms_, *text));
    if (state.text.text.size() > kMaxTextBytes) return {{}, true};
    break;
  }
  state.text.secret = IsSecret(content, atoms_);
  return state;
}

X11Clipboard::Fetched X11Clipboard::FetchEveryTarget(X11SelectionFetcher& fetcher, Atom selection, Window owner,
                                                     OwnerThread ownerThread, SaveBudget& budget,
                                                     const SelectionContent& known) {
  const auto stoppedAnswering = [](Outcome outcome) {
    return outcome == Outcome::Failed || outcome == Outcome::Interrupted;
  };
  Fetched fetched;
  fetched.content = known;
  for (const auto& [target, data] : known) budget.bytes -= std::min(budget.bytes, data.bytes->size());
  const auto targets = fetcher.Fetch(selection, owner, atoms_.targets, ownerThread, {budget.deadline});
  if (stoppedAnswering(targets.outcome)) fetched.outcome = targets.outcome;
  if (targets.outcome != Outcome::Done) return fetched;
  // Aliases of the text are filled in at the end, from the one fetched.
  std::vector<Atom> conversions;
  const std::vector<Atom> order = SaveOrder(LongsOf(targets.data), atoms_);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Atom target = order[i];
    if (Find(known, target) != nullptr) continue;
    if (ConversionOfFetchedText(target, fetched.content, atoms_)) {
      conversions.push_back(target);
      continue;
    }
    if (Clock::now() >= budget.deadline) {
      ++fetched.unsaved;
      continue;
    }
    auto data = fetcher.Fetch(selection, owner, target, ownerThread, {budget.deadline, budget.bytes});
    if (target == atoms_.passwordManagerHint && data.outcome != Outcome::Done)
      AddUnreadHint(fetched.content, atoms_);
    if (data.outcome == Outcome::Done) {
      budget.bytes -= std::min(budget.bytes, data.data.bytes->size());
      fetched.content.emplace_back(target, std::move(data.data));
    } else if (data.outcome == Outcome::TooLarge ||
               (data.outcome == Outcome::Failed && Clock::now() >= budget.deadline)) {
      ++fetched.unsaved;
    } else if (stoppedAnswering(data.outcome)) {
      // An owner that stopped answering will not answer the next target either.
      fetched.outcome = data.outcome;
      fetched.unsaved += order.size() - i;
      break;
    }
  }
  for (const Atom target : conversions) {
    fetched.content.emplace_back(target, *ConversionOfFetchedText(target, fetched.content, atoms_));
  }
  return fetched;
}

X11Clipboard::SavedSelection X11Clipboard::SaveSelection(Atom selection, const Readings& others,
                                                         std::size_t& unsaved) {
  const Window owner = XGetSelectionOwner(loop_.display(), selection);
  if (owner == None) return {};
  if (owner == loop_.window()) {
    auto served = server_.ContentOf(selection);
    const auto secretOwner = secretOwners_.find(selection);
    return {served != nullptr ? served : std::make_shared<const SelectionContent>(),
            secretOwner != secretOwners_.end() ? secretOwner->second : None};
  }
  const Watch& watch = watches_.at(selection);
  if (owner == watch.ownOwner) return {watch.ownContent, None};
  // RelayPad's own toolkit cannot answer while this call waits; only a change of the last moments is not known.
  if (IsOwnProcess(loop_.display(), owner)) return {std::make_shared<const SelectionContent>(), None};
  const Reading& read = others.at(selection);
  // The owner took the selection after the reader's look: what it offers is not known.
  if (read.owner != owner || read.content == nullptr) return {std::make_shared<const SelectionContent>(), owner};
  unsaved += read.unsaved;
  return {read.content, owner};
}

void X11Clipboard::Publish(const State& state, bool signal) {
  const std::lock_guard lock(mutex_);
  PublishLocked(state, signal);
}

void X11Clipboard::PublishLocked(const State& state, bool signal) {
  if (state == state_) return;
  state_ = state;
  ++changes_;
  if (signal) {
    const std::uint64_t one = 1;
    // Written before Read() can see the new state, so that a reader clearing the signal after reading the
    // state never keeps a stale signal. A failed write means the counter is far from zero: readable either way.
    [[maybe_unused]] const auto written = write(changeFd_, &one, sizeof one);
  }
}

}  // namespace relaypad::platform::x11
