/*
 * Simulates a clipboard in memory, with a paste offer kept beside the real content and a log of
 * the tasks that fetched it. A paste runs as OfferPasteText, BeforePasteKey, the fetches, then
 * WaitForPasteFetch, which searches the log from the mark set before the key. New content goes
 * through Replace, which also ends an offer. Operations that can be made to fail check that first,
 * so an injected failure leaves the state as it was.
 */
#include "platform/sim/SimClipboard.h"

#include <algorithm>
#include <cstddef>

namespace relaypad::platform::sim {

namespace {

class SimSnapshot final : public ClipboardSnapshot {
 public:
  explicit SimSnapshot(ClipboardContent content) : content(std::move(content)) {}
  const ClipboardContent content;
};

}  // namespace

ClipboardText SimClipboard::Read() {
  ThrowIfFailing(ClipboardOperation::Read);
  return {.text = content_.text.value_or(""), .secret = content_.secret};
}

void SimClipboard::SetText(std::string_view text) {
  ThrowIfFailing(ClipboardOperation::SetText);
  Replace({.text = std::string(text)});
}

std::unique_ptr<ClipboardSnapshot> SimClipboard::Save() {
  ThrowIfFailing(ClipboardOperation::Save);
  return std::make_unique<SimSnapshot>(content_);
}

void SimClipboard::OfferPasteText(std::string_view text) {
  ThrowIfFailing(ClipboardOperation::OfferPasteText);
  offered_ = std::string(text);
  // Starts a new log with the watchers already in it, since they fetch at once. Fetches of an
  // earlier offer are dropped, and the mark below is cleared until the next BeforePasteKey().
  fetchesSinceOffer_ = watchers_;
  fetchesBeforeKey_.reset();
}

void SimClipboard::BeforePasteKey() {
  ThrowIfFailing(ClipboardOperation::BeforePasteKey);
  fetchesBeforeKey_ = fetchesSinceOffer_.size();
}

SendResult SimClipboard::WaitForPasteFetch(TaskHandle receiver) {
  if (!offered_ || !fetchesBeforeKey_) return SendResult::PasteNotFetched;
  // With watcher 7 the mark is 1. When receiver 9 then fetches, the log is {7, 9}, and the search
  // from index 1 finds 9 but not the watcher's early fetch.
  const auto counted = fetchesSinceOffer_.begin() + static_cast<std::ptrdiff_t>(*fetchesBeforeKey_);
  const bool fetched = std::find(counted, fetchesSinceOffer_.end(), receiver) != fetchesSinceOffer_.end();
  return fetched ? SendResult::Delivered : SendResult::PasteNotFetched;
}

void SimClipboard::Restore(const ClipboardSnapshot& saved) {
  ThrowIfFailing(ClipboardOperation::Restore);
  const auto* snapshot = dynamic_cast<const SimSnapshot*>(&saved);
  if (snapshot == nullptr) throw PlatformError("clipboard: not a snapshot of this clipboard");
  // A copy made since the offer is newer than the saved content and stays.
  if (offered_) Replace(snapshot->content);
}

void SimClipboard::Copy(std::string text, bool secret) { Replace({.text = std::move(text), .secret = secret}); }

void SimClipboard::SetContent(ClipboardContent content) { Replace(std::move(content)); }

std::string SimClipboard::PasteText() const { return offered_ ? *offered_ : content_.text.value_or(""); }

void SimClipboard::InjectFailure(ClipboardOperation operation, InjectedFailure failure) {
  failures_[operation] = failure;
  ++changes_;  // what Read() reports may be a failure now
}

void SimClipboard::ThrowIfFailing(ClipboardOperation operation) const {
  auto found = failures_.find(operation);
  if (found == failures_.end()) return;
  switch (found->second) {
    case InjectedFailure::None:
      return;
    case InjectedFailure::PlatformError:
      throw PlatformError("clipboard: injected failure");
    case InjectedFailure::TextTooLarge:
      throw TextTooLarge();
  }
}

void SimClipboard::Replace(ClipboardContent content) {
  content_ = std::move(content);
  // Restoring counts as a change too, whereas an offer leaves the count alone.
  ++changes_;
  offered_.reset();
}

}  // namespace relaypad::platform::sim
