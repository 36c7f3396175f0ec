#include "platform/x11/X11Clipboard.h"

#include "platform/LineBreaks.h"
#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11SelectionText.h"

#include <X11/extensions/Xfixes.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace relaypad::platform::x11 {

namespace {

using Clock = X11SelectionLoop::Clock;
using Outcome = X11SelectionFetcher::Outcome;
using OwnerThread = X11SelectionFetcher::OwnerThread;

constexpr std::size_t kMaxTextBytes = 64 * 1024 * 1024;
// Longer than the fetcher's own bounds for one text; a wait beyond it answers with no text.
constexpr auto kFirstReadWait = std::chrono::seconds(15);
// Clipboard watchers fetch as well as the receiver, and a receiver may ask more than once (TARGETS, then text).
constexpr auto kPasteQuietPeriod = std::chrono::milliseconds(60);
constexpr auto kPasteFetchBound = std::chrono::milliseconds(1500);
// RelayPad's own toolkit answers once its thread is free again (after sending keystrokes, say); an owner of its
// own process that keeps silent for longer is taken as offering what it answered so far.
constexpr int kUnansweredFetchRetries = 10;
constexpr auto kUnansweredFetchRetryDelay = std::chrono::milliseconds(500);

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

}  // namespace

class X11Clipboard::Snapshot : public ClipboardSnapshot {
 public:
  std::shared_ptr<const SelectionContent> clipboard;  // nullptr: the selection had no owner
  std::shared_ptr<const SelectionContent> primary;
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
                 X11SelectionServer::Delivery delivery) { OnDelivered(requestor, content, target, delivery); }),
      watches_{{atoms_.clipboard, {}}, {atoms_.primary, {}}} {
  changeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (changeFd_ < 0) throw PlatformError("clipboard: cannot create a change descriptor");
  constexpr unsigned long kOwnerChanges = XFixesSetSelectionOwnerNotifyMask |
                                          XFixesSelectionWindowDestroyNotifyMask |
                                          XFixesSelectionClientCloseNotifyMask;
  for (const auto& [selection, watch] : watches_) {
    XFixesSelectSelectionInput(loop_.display(), loop_.window(), selection, kOwnerChanges);
  }
  loop_.Start({
      .event = [this](const XEvent& event) { OnEvent(event); },
      .idle = [this] { RefreshIfWanted(); },
      .timer =
          [this](Clock::time_point now) {
            server_.Expire(now);
            TakeUpDueRetries(now);
          },
      .nextTimer = [this] { return std::min(server_.NextExpiry(), NextRetry()); },
  });
}

X11Clipboard::~X11Clipboard() {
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
  return state_.text;
}

void X11Clipboard::SetText(std::string_view text) {
  auto content = DesktopTextContent(text);
  loop_.Call([&] {
    if (!server_.Own(atoms_.clipboard, std::move(content), loop_.ServerTime())) {
      throw PlatformError("clipboard: cannot take the clipboard");
    }
    Publish({ClipboardText{std::string(text), false}, false}, false);
  });
}

std::unique_ptr<ClipboardSnapshot> X11Clipboard::Save() {
  return loop_.Call([this] {
    // A change made elsewhere just before is taken in first, so that the text Restore() brings back as seen
    // is that of the content saved.
    RefreshIfWanted();
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->clipboard = SaveSelection(atoms_.clipboard);
    snapshot->primary = SaveSelection(atoms_.primary);
    const std::lock_guard lock(mutex_);
    snapshot->state = state_;
    return std::unique_ptr<ClipboardSnapshot>(std::move(snapshot));
  });
}

void X11Clipboard::OfferPasteText(std::string_view text) {
  auto content = DesktopTextContent(text);
  loop_.Call([&] {
    const Time time = loop_.ServerTime();
    requestorTasks_.clear();
    {
      const std::lock_guard lock(mutex_);
      pasteFetches_.Clear();
    }
    offered_ = content;
    const bool owned = server_.Own(atoms_.clipboard, content, time);
    if (!server_.Own(atoms_.primary, content, time) || !owned) {
      throw PlatformError("clipboard: cannot offer the paste text");
    }
  });
}

bool X11Clipboard::WaitForPasteFetch(TaskHandle receiver) {
  const X11SelectionLoop::CallerWait waiting(loop_);
  const auto bound = Clock::now() + kPasteFetchBound;
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto now = Clock::now();
    const auto activity = pasteFetches_.Of(receiver);
    if (activity.fetched) {
      const auto quietEnd = activity.last + kPasteQuietPeriod;
      if (activity.transfers == 0 && now >= quietEnd) return true;
      changed_.wait_until(lock, std::max(quietEnd, now + kPasteQuietPeriod / 4));
    } else {
      if (now >= bound) return false;
      changed_.wait_until(lock, bound);
    }
  }
}

void X11Clipboard::Restore(const ClipboardSnapshot& saved) {
  const auto* snapshot = dynamic_cast<const Snapshot*>(&saved);
  if (snapshot == nullptr) throw PlatformError("clipboard: the snapshot is not of this clipboard");
  loop_.Call([&] {
    offered_ = nullptr;
    const Time time = loop_.ServerTime();
    bool owned = true;
    bool clipboardRestored = false;
    for (const auto& [selection, content] :
         {std::pair{atoms_.clipboard, snapshot->clipboard}, std::pair{atoms_.primary, snapshot->primary}}) {
      // A program that copied during the delivery holds the newer content: it stays, and is watched as news.
      if (XGetSelectionOwner(loop_.display(), selection) != loop_.window()) continue;
      if (selection == atoms_.clipboard) clipboardRestored = true;
      if (content == nullptr) {
        server_.Disown(selection, time);
      } else if (!server_.Own(selection, content, time)) {
        owned = false;
      }
    }
    if (clipboardRestored) Publish(snapshot->state, false);
    if (!owned) throw PlatformError("clipboard: cannot restore the clipboard");
  });
}

void X11Clipboard::ClearChangeFd() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(changeFd_, &count, sizeof count);
}

std::shared_ptr<const SelectionContent> X11Clipboard::DesktopTextContent(std::string_view engineText) const {
  const std::string desktop = ToDesktopLineBreaks(engineText);
  if (desktop.size() > kMaxTextBytes) throw TextTooLarge();
  return std::make_shared<const SelectionContent>(TextContent(desktop, atoms_));
}

void X11Clipboard::OnEvent(const XEvent& event) {
  if (server_.Handle(event)) return;
  if (event.type != xfixesEventBase_ + XFixesSelectionNotify) return;
  const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  const auto watch = watches_.find(notify.selection);
  // RelayPad's own changes are known already; the temporary paste text in particular is never news.
  if (watch == watches_.end() || notify.owner == loop_.window()) return;
  watch->second.changed = true;
  watch->second.unansweredFetches = 0;
  watch->second.retryAt = Clock::time_point::max();
}

void X11Clipboard::OnDelivered(Window requestor, const SelectionContent& content, Atom target,
                               X11SelectionServer::Delivery delivery) {
  if (&content != offered_.get() || !atoms_.IsTextTarget(target)) return;
  auto [task, added] = requestorTasks_.try_emplace(requestor, 0);
  if (added) task->second = ClientPidOfResource(loop_.display(), requestor);
  const std::lock_guard lock(mutex_);
  pasteFetches_.Note(task->second, delivery, Clock::now());
  changed_.notify_all();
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
  const std::lock_guard lock(mutex_);
  if (!primed_) {
    primed_ = true;
    changed_.notify_all();
  }
}

bool X11Clipboard::Refresh(Atom selection, Watch& watch) {
  const Window owner = XGetSelectionOwner(loop_.display(), selection);
  if (owner == loop_.window()) return true;
  State state;
  std::shared_ptr<const SelectionContent> ownContent;
  if (owner != None && IsOwnProcess(owner)) {
    auto fetched = FetchEveryTarget(selection, owner, OwnerThread::Callers);
    if (fetched.outcome == Outcome::Interrupted) return false;
    if (fetched.outcome == Outcome::Failed) {
      RetryLater(watch);
    } else {
      watch.unansweredFetches = 0;
    }
    ownContent = std::make_shared<const SelectionContent>(std::move(fetched.content));
    state = TextStateOf(*ownContent);
  } else if (owner != None && selection == atoms_.clipboard) {
    state = FetchTextState(owner);
  }
  watch.ownOwner = ownContent != nullptr ? owner : None;
  watch.ownContent = std::move(ownContent);
  // Changed hands again while fetching: only the newest owner's text counts.
  if (selection == atoms_.clipboard && !watch.changed) Publish(state, true);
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

bool X11Clipboard::IsOwnProcess(Window window) {
  return ClientPidOfResource(loop_.display(), window) == static_cast<std::uint64_t>(getpid());
}

X11Clipboard::State X11Clipboard::FetchTextState(Window owner) {
  const auto targets = fetcher_.Fetch(atoms_.clipboard, owner, atoms_.targets);
  if (targets.outcome != Outcome::Done) return {};
  const auto offered = LongsOf(targets.data);
  const auto offers = [&](Atom target) {
    return std::find(offered.begin(), offered.end(), target) != offered.end();
  };
  SelectionContent fetched;
  for (const Atom target : atoms_.TextTargetsByPreference()) {
    if (!offers(target)) continue;
    auto text = fetcher_.Fetch(atoms_.clipboard, owner, target);
    if (text.outcome == Outcome::Refused) continue;
    if (text.outcome == Outcome::TooLarge) return {{}, true};
    if (text.outcome != Outcome::Done) return {};
    fetched.emplace_back(target, std::move(text.data));
    break;
  }
  if (offers(atoms_.passwordManagerHint)) {
    auto hint = fetcher_.Fetch(atoms_.clipboard, owner, atoms_.passwordManagerHint);
    if (hint.outcome == Outcome::Done) fetched.emplace_back(atoms_.passwordManagerHint, std::move(hint.data));
  }
  return TextStateOf(fetched);
}

X11Clipboard::State X11Clipboard::TextStateOf(const SelectionContent& content) {
  State state;
  for (const Atom target : atoms_.TextTargetsByPreference()) {
    const SelectionData* text = Find(content, target);
    if (text == nullptr) continue;
    state.text.text = ToEngineLineBreaks(DecodeText(loop_.display(), atoms_, *text));
    if (state.text.text.size() > kMaxTextBytes) return {{}, true};
    break;
  }
  const SelectionData* hint = Find(content, atoms_.passwordManagerHint);
  state.text.secret = hint != nullptr && *hint->bytes == "secret";
  return state;
}

X11Clipboard::Fetched X11Clipboard::FetchEveryTarget(Atom selection, Window owner, OwnerThread ownerThread) {
  const auto stoppedAnswering = [](Outcome outcome) {
    return outcome == Outcome::Failed || outcome == Outcome::Interrupted;
  };
  Fetched fetched;
  const auto targets = fetcher_.Fetch(selection, owner, atoms_.targets, ownerThread);
  if (stoppedAnswering(targets.outcome)) fetched.outcome = targets.outcome;
  if (targets.outcome != Outcome::Done) return fetched;
  for (const Atom target : LongsOf(targets.data)) {
    if (target == None || atoms_.IsMetaTarget(target) || Find(fetched.content, target) != nullptr) continue;
    auto data = fetcher_.Fetch(selection, owner, target, ownerThread);
    // An owner that stopped answering will not answer the next target either.
    if (stoppedAnswering(data.outcome)) {
      fetched.outcome = data.outcome;
      break;
    }
    if (data.outcome == Outcome::Done) fetched.content.emplace_back(target, std::move(data.data));
  }
  return fetched;
}

std::shared_ptr<const SelectionContent> X11Clipboard::SaveSelection(Atom selection) {
  const Window owner = XGetSelectionOwner(loop_.display(), selection);
  if (owner == None) return nullptr;
  if (owner == loop_.window()) {
    auto served = server_.ContentOf(selection);
    return served != nullptr ? served : std::make_shared<const SelectionContent>();
  }
  const Watch& watch = watches_.at(selection);
  if (owner == watch.ownOwner) return watch.ownContent;
  // RelayPad's own toolkit cannot answer while this call waits; only a change of the last moments is not known.
  if (IsOwnProcess(owner)) return std::make_shared<const SelectionContent>();
  return std::make_shared<const SelectionContent>(FetchEveryTarget(selection, owner, OwnerThread::Other).content);
}

void X11Clipboard::Publish(const State& state, bool signal) {
  const std::lock_guard lock(mutex_);
  if (state == state_) return;
  state_ = state;
  if (signal) {
    const std::uint64_t one = 1;
    // Written before Read() can see the new state, so that a reader clearing the signal after reading the
    // state never keeps a stale signal. A failed write means the counter is far from zero: readable either way.
    [[maybe_unused]] const auto written = write(changeFd_, &one, sizeof one);
  }
}

}  // namespace relaypad::platform::x11
