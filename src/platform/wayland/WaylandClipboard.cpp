#include "platform/wayland/WaylandClipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/LineBreaks.h"
#include "platform/QuitRequest.h"
#include "platform/Utf8.h"
#include "platform/wayland/data-control-client.h"
#include "platform/x11/X11ProcessState.h"

namespace relaypad::platform::wayland {
namespace {

using Clock = PipeTransfer::Clock;
using namespace std::chrono_literals;

constexpr std::size_t kMaxTextBytes = std::size_t{64} * 1024 * 1024;
// A paste's save of one selection takes at most this long, and both selections' saves hold at most this many
// bytes; formats beyond them are left out.
constexpr auto kSaveTimeBound = 2s;
constexpr std::size_t kSaveByteBound = std::size_t{64} * 1024 * 1024;
// Longer than the bound of one read: a wait beyond it answers with what is known.
constexpr auto kFirstReadWait = 15s;
// A program fetching RelayPad's content gets this long to take it all.
constexpr auto kServeBound = 10s;
// A receiver may fetch more than once (several formats, or both selections).
constexpr auto kPasteQuietPeriod = 60ms;
constexpr auto kPasteFetchBound = 1500ms;
// A receiver whose process is stopped fetches once it runs again: it gets the usual bound from the moment it was
// last seen stopped, up to this in all.
constexpr auto kStoppedReceiverBound = 8s;
constexpr auto kStoppedReceiverPoll = 100ms;
// After a paste not fetched in time, the earlier content comes back once the paste text is fetched late, or
// after this at the latest.
constexpr auto kLatePasteBound = 60s;
// How often a late restore looks whether the receiver's process has gone, a receiver closed mid-delivery.
constexpr auto kGoneReceiverPoll = 100ms;

constexpr std::string_view kHint = "x-kde-passwordManagerHint";
// The text formats by preference; all hold UTF-8 on Wayland.
constexpr std::array<std::string_view, 4> kTextFormats = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                                          "TEXT"};

bool IsText(std::string_view format) {
  return std::find(kTextFormats.begin(), kTextFormats.end(), format) != kTextFormats.end();
}

const std::string* Find(const WaylandClipboard::Content& content, std::string_view format) {
  for (const auto& [name, bytes] : content) {
    if (name == format) return bytes.get();
  }
  return nullptr;
}

bool IsSecret(const WaylandClipboard::Content& content) {
  const std::string* hint = Find(content, kHint);
  return hint != nullptr && *hint == "secret";
}

std::size_t SizeOf(const WaylandClipboard::Content& content) {
  std::size_t size = 0;
  for (const auto& entry : content) size += entry.second->size();
  return size;
}

std::shared_ptr<const WaylandClipboard::Content> TextContent(std::string_view engineText) {
  auto bytes = std::make_shared<const std::string>(ToDesktopLineBreaks(engineText));
  if (bytes->size() > kMaxTextBytes) throw TextTooLarge();
  WaylandClipboard::Content content;
  for (const std::string_view format : kTextFormats) content.emplace_back(std::string(format), bytes);
  return std::make_shared<const WaylandClipboard::Content>(std::move(content));
}

}  // namespace

class WaylandClipboard::Snapshot final : public ClipboardSnapshot {
 public:
  std::array<std::shared_ptr<const Content>, 2> selections;
  State state;
};

WaylandClipboard::WaylandClipboard(const std::string& displayName)
    : connection_(displayName, WaylandConnection::Uses::Clipboard),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      changeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (connection_.dataControlManager() == nullptr || connection_.seat() == nullptr) {
    throw PlatformError("clipboard: the Wayland compositor offers no data control");
  }
  if (wakeFd_.get() < 0 || changeFd_.get() < 0) throw PlatformError("clipboard: cannot make an event descriptor");
  // A program that closes its end of a transfer early would otherwise end RelayPad by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  static const zwlr_data_control_device_v1_listener listener{&OnDataOffer, &OnSelection, &OnFinished,
                                                             &OnPrimarySelection};
  device_ = zwlr_data_control_manager_v1_get_data_device(connection_.dataControlManager(), connection_.seat());
  zwlr_data_control_device_v1_add_listener(device_, &listener, this);
  // sway tells an empty clipboard at once, KWin by saying nothing: what has not come by the answer is none.
  connection_.Roundtrip();
  if (selections_[kClipboard].offer == nullptr) Publish({}, false);
  thread_ = std::thread([this] { Loop(); });
}

WaylandClipboard::~WaylandClipboard() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(wakeFd_.get(), &one, sizeof one);
  thread_.join();
  for (Selection& selection : selections_) {
    if (selection.offer != nullptr) offers_.erase(selection.offer);
    if (selection.offer != nullptr) zwlr_data_control_offer_v1_destroy(selection.offer);
  }
  for (const auto& entry : offers_) zwlr_data_control_offer_v1_destroy(entry.first);
  for (const auto& entry : sources_) zwlr_data_control_source_v1_destroy(entry.first);
  zwlr_data_control_device_v1_destroy(device_);
}

ClipboardText WaylandClipboard::Read() {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kFirstReadWait, [this] { return primed_ || broken_; });
  if (broken_) throw PlatformError("clipboard: the connection to the Wayland compositor broke");
  if (state_.tooLarge) throw TextTooLarge();
  return state_.text;
}

std::uint64_t WaylandClipboard::ChangeCount() {
  const std::lock_guard lock(mutex_);
  return changes_;
}

void WaylandClipboard::SetText(std::string_view text) {
  auto content = TextContent(text);
  Call([&] {
    lateRestore_.reset();  // RelayPad's own copy replaces what the clipboard held
    Own(kClipboard, std::move(content), false);
    Publish({ClipboardText{std::string(text), false}}, false);
  });
}

std::unique_ptr<ClipboardSnapshot> WaylandClipboard::Save() {
  {
    // A change made elsewhere just before is read first; each read has its own deadline, and a program copying
    // again and again holds the save by no more than this.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kFirstReadWait,
                      [this] { return broken_ || (!reading_[kClipboard] && !reading_[kPrimary]); });
  }
  auto snapshot = std::make_unique<Snapshot>();
  Call([&] {
    // A new delivery no longer waits for the last one's receiver: what it is to save is the earlier content.
    EndLateRestore();
    std::size_t unsaved = 0;
    for (const Which which : {kClipboard, kPrimary}) {
      const Selection& selection = selections_[which];
      snapshot->selections[which] =
          selection.own != nullptr ? sources_.at(selection.own).content : selection.content;
      unsaved += selection.own != nullptr ? 0 : selection.unsaved;
    }
    if (unsaved > 0) {
      std::fprintf(stderr, "relaypad: %zu clipboard formats beyond %lld s or %zu MiB were not saved for a paste\n",
                   unsaved, static_cast<long long>(kSaveTimeBound.count()),
                   kSaveByteBound / (std::size_t{1024} * 1024));
    }
    const std::lock_guard lock(mutex_);
    snapshot->state = state_;
  });
  return snapshot;
}

void WaylandClipboard::OfferPasteText(std::string_view text) {
  auto content = TextContent(text);
  Call([&] {
    {
      const std::lock_guard lock(mutex_);
      pasteFetches_ = PasteFetches{};  // a fresh offer: nothing counts before its paste key
    }
    Own(kClipboard, content, true);
    Own(kPrimary, content, true);
    // Once the offer stands, programs that watch the clipboard fetch it at once: mostly before the paste key.
    connection_.Roundtrip();
  });
}

void WaylandClipboard::BeforePasteKey() {
  Call([&] {
    // The fetches of watchers that the compositor passed on already are taken in first, uncounted.
    connection_.Roundtrip();
    const std::lock_guard lock(mutex_);
    pasteFetches_ = PasteFetches{true, 0, 0, Clock::now()};
  });
}

SendResult WaylandClipboard::WaitForPasteFetch(TaskHandle receiver) {
  // The protocol does not say who fetched: every fetch since BeforePasteKey() is taken as the receiver's, one
  // made before this wait began included. A clipboard watcher fetching the offer at once has mostly done so
  // before the key; one that fetches later ends the wait as early as a receiver would.
  const auto start = Clock::now();
  auto lastSeenRunning = start;
  std::unique_lock lock(mutex_);
  const SendResult result = [&] {
    for (;;) {
      if (QuitWasRequested()) return SendResult::Stopped;
      if (broken_) return SendResult::PasteNotFetched;
      const auto now = Clock::now();
      if (pasteFetches_.fetches > 0) {
        const auto quietEnd = pasteFetches_.last + kPasteQuietPeriod;
        if (pasteFetches_.open == 0 && now >= quietEnd) return SendResult::Delivered;
        changed_.wait_until(lock, std::max(quietEnd, now + kPasteQuietPeriod / 4));
        continue;
      }
      if (receiver != 0 && x11::IsProcessStopped(receiver)) lastSeenRunning = now;
      const auto bound = std::min(lastSeenRunning + kPasteFetchBound, start + kStoppedReceiverBound);
      if (now >= bound) return SendResult::PasteNotFetched;
      changed_.wait_until(lock, std::min(bound, now + kStoppedReceiverPoll));
    }
  }();
  // Past the bound, a fetch is still counted: it is taken as the receiver's, late.
  pasteUnfetched_ = result == SendResult::PasteNotFetched;
  pasteReceiver_ = receiver;
  pasteFetches_.counting = pasteUnfetched_;
  return result;
}

void WaylandClipboard::Restore(const ClipboardSnapshot& saved) {
  const auto* snapshot = dynamic_cast<const Snapshot*>(&saved);
  if (snapshot == nullptr) throw PlatformError("clipboard: the snapshot is not of this clipboard");
  Call([&] {
    bool late = false;
    TaskHandle receiver = 0;
    auto bound = Clock::now() + kLatePasteBound;
    {
      const std::lock_guard lock(mutex_);
      late = std::exchange(pasteUnfetched_, false);
      receiver = pasteReceiver_;
      // The late fetch may have come already, between the wait's end and now.
      if (pasteFetches_.fetches > 0 && pasteFetches_.open == 0) bound = pasteFetches_.last + kPasteQuietPeriod;
    }
    if (late) {
      lateRestore_ = LateRestore{snapshot->selections, snapshot->state, bound, receiver};
    } else {
      PutBack(snapshot->selections, snapshot->state);
    }
  });
}

void WaylandClipboard::PutBack(const std::array<std::shared_ptr<const Content>, 2>& selections,
                               const State& state) {
  {
    const std::lock_guard lock(mutex_);
    pasteFetches_.counting = false;
  }
  for (const Which which : {kClipboard, kPrimary}) {
    const Selection& selection = selections_[which];
    // A program that copied during the delivery holds the newer content: it stays.
    if (selection.own == nullptr || !sources_.at(selection.own).paste) continue;
    const auto& content = selections[which];
    if (content == nullptr || IsSecret(*content)) {
      Disown(which);
      if (which == kClipboard) Publish({}, content != nullptr);
    } else {
      Own(which, content, false);
      if (which == kClipboard) Publish(state, false);
    }
  }
}

void WaylandClipboard::EndLateRestore() {
  if (!lateRestore_) return;
  const LateRestore late = std::move(*lateRestore_);
  lateRestore_.reset();
  PutBack(late.selections, late.state);
}

Clock::time_point WaylandClipboard::LateRestoreDue() const {
  if (!lateRestore_) return Clock::time_point::max();
  if (lateRestore_->receiver == 0) return lateRestore_->bound;
  return std::min(lateRestore_->bound, Clock::now() + kGoneReceiverPoll);
}

bool WaylandClipboard::LateRestoreEnds() const {
  if (!lateRestore_) return false;
  return Clock::now() >= lateRestore_->bound ||
         (lateRestore_->receiver != 0 && x11::IsProcessGone(lateRestore_->receiver));
}

void WaylandClipboard::ClearChangeFd() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(changeFd_.get(), &count, sizeof count);
}

void WaylandClipboard::Call(std::function<void()> call) {
  std::exception_ptr failure;
  bool done = false;
  std::unique_lock lock(mutex_);
  if (broken_) throw PlatformError("clipboard: the connection to the Wayland compositor broke");
  calls_.push_back([&] {
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard done_lock(mutex_);
    done = true;
    changed_.notify_all();
  });
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(wakeFd_.get(), &one, sizeof one);
  changed_.wait(lock, [&] { return done || broken_; });
  if (!done) throw PlatformError("clipboard: the connection to the Wayland compositor broke");
  if (failure) std::rethrow_exception(failure);
}

void WaylandClipboard::Publish(const State& state, bool signal) {
  const std::lock_guard lock(mutex_);
  primed_ = true;
  changed_.notify_all();
  if (state == state_) return;
  state_ = state;
  ++changes_;
  if (signal) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(changeFd_.get(), &one, sizeof one);
  }
}

// ---------------------------------------------------------------------------
// Loop thread.

void WaylandClipboard::Loop() {
  wl_display* display = connection_.display();
  try {
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      RunCalls();
      while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) throw PlatformError("broken");
      }
      const bool unsent = wl_display_flush(display) < 0 && errno == EAGAIN;
      std::vector<pollfd> ready{{connection_.Fd(), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                                {wakeFd_.get(), POLLIN, 0}};
      auto next = Clock::time_point::max();
      const auto watch = [&](const PipeTransfer& transfer) {
        ready.push_back({transfer.fd(), transfer.events(), 0});
        next = std::min(next, transfer.deadline());
      };
      for (const Selection& selection : selections_) {
        if (selection.transfer) watch(*selection.transfer);
      }
      for (const Serving& serving : serving_) watch(serving.transfer);
      next = std::min(next, LateRestoreDue());
      const int timeout =
          next == Clock::time_point::max()
              ? -1
              : static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1));
      if (poll(ready.data(), ready.size(), timeout) < 0 && errno != EINTR) {
        wl_display_cancel_read(display);
        throw PlatformError("broken");
      }
      if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(display) < 0) throw PlatformError("broken");
      } else {
        wl_display_cancel_read(display);
      }
      if (wl_display_dispatch_pending(display) < 0 || finished_) throw PlatformError("broken");
      if ((ready[1].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd_.get(), &count, sizeof count);
      }
      StepTransfers();
      if (LateRestoreEnds()) EndLateRestore();
    }
  } catch (const std::exception&) {
    const std::lock_guard lock(mutex_);
    broken_ = true;
    changed_.notify_all();
  }
}

void WaylandClipboard::RunCalls() {
  std::vector<std::function<void()>> calls;
  {
    const std::lock_guard lock(mutex_);
    calls.swap(calls_);
  }
  for (auto& call : calls) call();
}

void WaylandClipboard::StepTransfers() {
  for (const Which which : {kClipboard, kPrimary}) {
    Selection& selection = selections_[which];
    if (!selection.transfer) continue;
    const PipeTransfer::Progress progress = selection.transfer->Step();
    if (progress == PipeTransfer::Progress::Going) continue;
    const bool text = IsText(selection.format);
    if (progress == PipeTransfer::Progress::Done) {
      auto bytes = std::make_shared<const std::string>(std::move(selection.transfer->bytes()));
      // A text is fetched once for all its names.
      const auto& listed = offers_[selection.offer];
      for (const std::string& format : text ? listed : std::vector<std::string>{selection.format}) {
        if (format == selection.format || IsText(format)) selection.read.emplace_back(format, bytes);
      }
    } else if (selection.format == kHint) {
      // A hint listed but not given counts as a secret: a password manager's copy must not be kept.
      selection.read.emplace_back(std::string(kHint), std::make_shared<const std::string>("secret"));
    } else if (text && progress == PipeTransfer::Progress::TooLarge && which == kClipboard) {
      selection.textTooLarge = true;
      ++selection.unsaved;
    } else {
      ++selection.unsaved;
    }
    selection.transfer.reset();
    if (selection.textFormats > 0 && --selection.textFormats == 0) PublishText(selection);
    ReadNext(which);
  }
  for (auto serving = serving_.begin(); serving != serving_.end();) {
    if (serving->transfer.Step() == PipeTransfer::Progress::Going) {
      ++serving;
      continue;
    }
    if (serving->counted) {
      const std::lock_guard lock(mutex_);
      --pasteFetches_.open;
      pasteFetches_.last = Clock::now();
      changed_.notify_all();
      // The late receiver's fetch: its other formats come at once, not a watcher's fetches after it.
      if (lateRestore_)
        lateRestore_->bound = std::min(lateRestore_->bound, pasteFetches_.last + kPasteQuietPeriod);
    }
    serving = serving_.erase(serving);
  }
}

void WaylandClipboard::TakeUp(Which which, zwlr_data_control_offer_v1* offer) {
  Selection& selection = selections_[which];
  if (selection.offer != nullptr) {
    offers_.erase(selection.offer);
    zwlr_data_control_offer_v1_destroy(selection.offer);
  }
  selection.offer = nullptr;
  selection.transfer.reset();
  selection.pending.clear();
  selection.read.clear();
  selection.unsaved = 0;
  selection.textTooLarge = false;
  if (selection.own != nullptr) {
    // RelayPad's own content, known already and not read from itself; or news older than it, as another
    // program's copy would first have cancelled RelayPad's.
    if (offer != nullptr) {
      offers_.erase(offer);
      zwlr_data_control_offer_v1_destroy(offer);
    }
    return;
  }
  selection.content = nullptr;
  if (offer == nullptr) {
    if (which == kClipboard) Publish({}, true);
    return;
  }
  selection.offer = offer;
  selection.deadline = Clock::now() + kSaveTimeBound;
  const std::vector<std::string>& listed = offers_[offer];
  const auto listedAs = [&](std::string_view format) {
    return std::find(listed.begin(), listed.end(), format) != listed.end();
  };
  const auto best = std::find_if(kTextFormats.begin(), kTextFormats.end(), listedAs);
  if (best != kTextFormats.end()) selection.pending.emplace_back(*best);
  if (listedAs(kHint)) selection.pending.emplace_back(kHint);
  selection.textFormats = selection.pending.size();
  for (const std::string& format : listed) {
    if (!IsText(format) && format != kHint) selection.pending.push_back(format);
  }
  {
    const std::lock_guard lock(mutex_);
    reading_[which] = true;
  }
  if (selection.textFormats == 0) PublishText(selection);
  ReadNext(which);
}

void WaylandClipboard::ReadNext(Which which) {
  Selection& selection = selections_[which];
  while (!selection.pending.empty()) {
    selection.format = selection.pending.front();
    selection.pending.erase(selection.pending.begin());
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      ++selection.unsaved;
      continue;
    }
    UniqueFd readEnd(ends[0]);
    const UniqueFd writeEnd(ends[1]);
    // The request carries a copy of the descriptor.
    zwlr_data_control_offer_v1_receive(selection.offer, selection.format.c_str(), writeEnd.get());
    const std::size_t budget =
        kSaveByteBound -
        std::min(kSaveByteBound, SizeOf(selection.read) + BytesOf(which == kClipboard ? kPrimary : kClipboard));
    const std::size_t limit = IsText(selection.format) ? kMaxTextBytes : budget;
    selection.transfer = PipeTransfer::Reading(std::move(readEnd), limit, selection.deadline);
    return;
  }
  Finish(selection);
  const std::lock_guard lock(mutex_);
  reading_[which] = false;
  changed_.notify_all();
}

void WaylandClipboard::Finish(Selection& selection) {
  if (selection.offer == nullptr) return;
  selection.content = std::make_shared<const Content>(std::move(selection.read));
  selection.read.clear();
  offers_.erase(selection.offer);
  zwlr_data_control_offer_v1_destroy(selection.offer);
  selection.offer = nullptr;
}

void WaylandClipboard::PublishText(const Selection& selection) {
  if (&selection != &selections_[kClipboard]) return;
  State state;
  state.tooLarge = selection.textTooLarge;
  for (const std::string_view format : kTextFormats) {
    if (const std::string* text = Find(selection.read, format)) {
      state.text.text = ToEngineLineBreaks(SanitizeUtf8(*text));
      break;
    }
  }
  state.text.secret = IsSecret(selection.read);
  Publish(state, true);
}

std::size_t WaylandClipboard::BytesOf(Which which) const {
  const Selection& selection = selections_[which];
  if (selection.own != nullptr) return 0;
  return selection.content != nullptr ? SizeOf(*selection.content) : SizeOf(selection.read);
}

void WaylandClipboard::Own(Which which, std::shared_ptr<const Content> content, bool paste) {
  if (which == kPrimary && connection_.dataControlVersion() < 2) return;
  static const zwlr_data_control_source_v1_listener listener{&OnSend, &OnCancelled};
  zwlr_data_control_source_v1* source =
      zwlr_data_control_manager_v1_create_data_source(connection_.dataControlManager());
  for (const auto& entry : *content) zwlr_data_control_source_v1_offer(source, entry.first.c_str());
  zwlr_data_control_source_v1_add_listener(source, &listener, this);
  sources_[source] = Source{which, std::move(content), paste};
  selections_[which].own = source;
  SetSelection(which, source);
}

void WaylandClipboard::Disown(Which which) {
  if (which == kPrimary && connection_.dataControlVersion() < 2) return;
  Selection& selection = selections_[which];
  SetSelection(which, nullptr);
  if (selection.own != nullptr) {
    sources_.erase(selection.own);
    zwlr_data_control_source_v1_destroy(selection.own);
    selection.own = nullptr;
  }
}

void WaylandClipboard::SetSelection(Which which, zwlr_data_control_source_v1* source) {
  if (which == kClipboard) {
    zwlr_data_control_device_v1_set_selection(device_, source);
  } else {
    zwlr_data_control_device_v1_set_primary_selection(device_, source);
  }
}

void WaylandClipboard::OnDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static const zwlr_data_control_offer_v1_listener listener{&OnOfferFormat};
  static_cast<WaylandClipboard*>(data)->offers_[offer];
  zwlr_data_control_offer_v1_add_listener(offer, &listener, data);
}

void WaylandClipboard::OnOfferFormat(void* data, zwlr_data_control_offer_v1* offer, const char* format) {
  auto& formats = static_cast<WaylandClipboard*>(data)->offers_[offer];
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.emplace_back(format);
}

void WaylandClipboard::OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<WaylandClipboard*>(data)->TakeUp(kClipboard, offer);
}

void WaylandClipboard::OnPrimarySelection(void* data, zwlr_data_control_device_v1*,
                                          zwlr_data_control_offer_v1* offer) {
  static_cast<WaylandClipboard*>(data)->TakeUp(kPrimary, offer);
}

void WaylandClipboard::OnFinished(void* data, zwlr_data_control_device_v1*) {
  static_cast<WaylandClipboard*>(data)->finished_ = true;
}

void WaylandClipboard::OnSend(void* data, zwlr_data_control_source_v1* source, const char* format, int fd) {
  auto& self = *static_cast<WaylandClipboard*>(data);
  UniqueFd target(fd);
  const auto found = self.sources_.find(source);
  if (found == self.sources_.end()) return;
  const auto item = std::find_if(found->second.content->begin(), found->second.content->end(),
                                 [&](const auto& entry) { return entry.first == format; });
  if (item == found->second.content->end()) return;
  bool counted = false;
  if (found->second.paste) {
    const std::lock_guard lock(self.mutex_);
    counted = self.pasteFetches_.counting;
    if (counted) {
      ++self.pasteFetches_.fetches;
      ++self.pasteFetches_.open;
      self.pasteFetches_.last = Clock::now();
      self.changed_.notify_all();
    }
  }
  self.serving_.push_back(
      {PipeTransfer::Writing(std::move(target), item->second, Clock::now() + kServeBound), counted});
}

void WaylandClipboard::OnCancelled(void* data, zwlr_data_control_source_v1* source) {
  auto& self = *static_cast<WaylandClipboard*>(data);
  const auto found = self.sources_.find(source);
  if (found != self.sources_.end()) {
    Selection& selection = self.selections_[found->second.which];
    if (selection.own == source) selection.own = nullptr;
    self.sources_.erase(found);
  }
  zwlr_data_control_source_v1_destroy(source);
}

}  // namespace relaypad::platform::wayland
