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

namespace relaypad::platform::x11 {

namespace {

using Clock = X11SelectionLoop::Clock;
using Outcome = X11SelectionFetcher::Outcome;

constexpr std::size_t kMaxTextBytes = 64 * 1024 * 1024;
// Longer than the fetcher's own bounds for one text; a wait beyond it answers with the text known before.
constexpr auto kReadWait = std::chrono::seconds(15);
// Clipboard watchers fetch as well as the receiver, and a receiver may ask more than once (TARGETS, then text).
constexpr auto kPasteQuietPeriod = std::chrono::milliseconds(60);
constexpr auto kPasteFetchBound = std::chrono::milliseconds(1500);

int XFixesEventBase(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    throw PlatformError("clipboard: the X server lacks the XFixes extension");
  }
  return eventBase;
}

}  // namespace

class X11Clipboard::Snapshot : public ClipboardSnapshot {
 public:
  std::shared_ptr<const SelectionContent> clipboard;  // nullptr: the selection had no owner
  std::shared_ptr<const SelectionContent> primary;
  State state;  // what Read() reported for it
};

X11Clipboard::X11Clipboard(std::string_view displayName)
    : loop_(displayName),
      atoms_(loop_.display()),
      xfixesEventBase_(XFixesEventBase(loop_.display())),
      fetcher_(loop_, atoms_, xfixesEventBase_, kMaxTextBytes),
      server_(
          loop_, atoms_,
          [this](Window requestor, const SelectionContent& content, Atom target,
                 X11SelectionServer::Delivery delivery) { OnDelivered(requestor, content, target, delivery); }) {
  changeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (changeFd_ < 0) throw PlatformError("clipboard: cannot create a change descriptor");
  // PRIMARY is watched too, so that a fetch from it notices its owner going away.
  constexpr unsigned long kOwnerChanges = XFixesSetSelectionOwnerNotifyMask |
                                          XFixesSelectionWindowDestroyNotifyMask |
                                          XFixesSelectionClientCloseNotifyMask;
  for (const Atom selection : {atoms_.clipboard, atoms_.primary}) {
    XFixesSelectSelectionInput(loop_.display(), loop_.window(), selection, kOwnerChanges);
  }
  loop_.Start({
      .event = [this](const XEvent& event) { OnEvent(event); },
      .idle = [this] { RefreshIfWanted(); },
      .timer = [this](Clock::time_point now) { server_.Expire(now); },
      .nextTimer = [this] { return server_.NextExpiry(); },
  });
}

X11Clipboard::~X11Clipboard() {
  loop_.Stop();
  close(changeFd_);
}

ClipboardText X11Clipboard::Read() {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kReadWait, [this] { return !refreshPending_; });
  if (state_.tooLarge) throw TextTooLarge();
  return state_.text;
}

void X11Clipboard::SetText(std::string_view text) {
  auto content = DesktopTextContent(text);
  loop_.Call([&] {
    if (!server_.Own(atoms_.clipboard, std::move(content), loop_.ServerTime())) {
      throw PlatformError("clipboard: cannot take the clipboard");
    }
    SetOwnState({ClipboardText{std::string(text), false}, false});
  });
}

std::unique_ptr<ClipboardSnapshot> X11Clipboard::Save() {
  return loop_.Call([this] {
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
    for (const auto& [selection, content] :
         {std::pair{atoms_.clipboard, snapshot->clipboard}, std::pair{atoms_.primary, snapshot->primary}}) {
      if (content == nullptr) {
        server_.Disown(selection, time);
      } else if (!server_.Own(selection, content, time)) {
        owned = false;
      }
    }
    SetOwnState(snapshot->state);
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
  // RelayPad's own changes are known already; the temporary paste text in particular is never news.
  if (notify.selection != atoms_.clipboard || notify.owner == loop_.window()) return;
  refetchWanted_ = true;
  const std::lock_guard lock(mutex_);
  refreshPending_ = true;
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
  while (refetchWanted_) {
    refetchWanted_ = false;
    const auto fetched = FetchClipboardState();
    // Changed hands again while fetching: only the newest owner's text counts.
    if (refetchWanted_) continue;
    {
      const std::lock_guard lock(mutex_);
      // Signalled before Read() can see the new state, so a reader who clears the signal after reading it
      // does not get a stale signal.
      if (fetched && !(*fetched == state_)) {
        state_ = *fetched;
        const std::uint64_t one = 1;
        // A failed write means the counter is far from zero already: the descriptor is readable either way.
        [[maybe_unused]] const auto written = write(changeFd_, &one, sizeof one);
      }
      refreshPending_ = false;
    }
    changed_.notify_all();
  }
}

std::optional<X11Clipboard::State> X11Clipboard::FetchClipboardState() {
  Display* const display = loop_.display();
  const Window owner = XGetSelectionOwner(display, atoms_.clipboard);
  if (owner == loop_.window()) return std::nullopt;
  if (owner == None) return State{};
  const auto targets = fetcher_.Fetch(atoms_.clipboard, owner, atoms_.targets);
  if (targets.outcome != Outcome::Done) return State{};
  const auto offered = AtomsOf(targets.data);
  const auto offers = [&](Atom target) {
    return std::find(offered.begin(), offered.end(), target) != offered.end();
  };

  State state;
  for (const Atom target :
       {atoms_.utf8String, atoms_.textPlainUtf8, atoms_.compoundText, atoms_.string, atoms_.text}) {
    if (!offers(target)) continue;
    const auto fetched = fetcher_.Fetch(atoms_.clipboard, owner, target);
    if (fetched.outcome == Outcome::Refused) continue;
    if (fetched.outcome == Outcome::TooLarge) state.tooLarge = true;
    if (fetched.outcome != Outcome::Done) return state;
    state.text.text = ToEngineLineBreaks(DecodeText(display, atoms_, fetched.data));
    if (state.text.text.size() > kMaxTextBytes) return State{{}, true};
    break;
  }
  if (offers(atoms_.passwordManagerHint)) {
    const auto hint = fetcher_.Fetch(atoms_.clipboard, owner, atoms_.passwordManagerHint);
    state.text.secret = hint.outcome == Outcome::Done && *hint.data.bytes == "secret";
  }
  return state;
}

std::shared_ptr<const SelectionContent> X11Clipboard::SaveSelection(Atom selection) {
  const Window owner = XGetSelectionOwner(loop_.display(), selection);
  if (owner == None) return nullptr;
  if (owner == loop_.window()) {
    auto own = server_.ContentOf(selection);
    return own != nullptr ? own : std::make_shared<const SelectionContent>();
  }
  auto content = std::make_shared<SelectionContent>();
  const auto targets = fetcher_.Fetch(selection, owner, atoms_.targets);
  if (targets.outcome != Outcome::Done) return content;
  for (const Atom target : AtomsOf(targets.data)) {
    const bool seen =
        std::any_of(content->begin(), content->end(), [&](const auto& entry) { return entry.first == target; });
    if (target == None || atoms_.IsMetaTarget(target) || seen) continue;
    auto fetched = fetcher_.Fetch(selection, owner, target);
    // An owner that stopped answering will not answer the next target either.
    if (fetched.outcome == Outcome::Failed) break;
    if (fetched.outcome == Outcome::Done) content->emplace_back(target, std::move(fetched.data));
  }
  return content;
}

void X11Clipboard::SetOwnState(const State& state) {
  const std::lock_guard lock(mutex_);
  state_ = state;
}

}  // namespace relaypad::platform::x11
