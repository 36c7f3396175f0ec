// The simulated clipboard. Texts are held in the engine's form (CR LF line breaks), as Read() reports them.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform::sim {

struct ClipboardContent {
  std::optional<std::string> text{};                  // nullopt: the clipboard holds no text
  std::map<std::string, std::string> otherFormats{};  // by MIME type, e.g. "image/png" -> its bytes
  bool secret = false;
  friend bool operator==(const ClipboardContent&, const ClipboardContent&) = default;
};

enum class ClipboardOperation { Read, SetText, Save, OfferPasteText, BeforePasteKey, Restore };
enum class InjectedFailure { None, PlatformError, TextTooLarge };

class SimClipboard final : public Clipboard {
 public:
  ClipboardText Read() override;
  std::uint64_t ChangeCount() override { return changes_; }
  void SetText(std::string_view text) override;
  std::unique_ptr<ClipboardSnapshot> Save() override;
  // The offered text is what the paste key takes until the next change of content; Read() goes on reporting
  // the content that was there before, as the interface asks.
  void OfferPasteText(std::string_view text) override;
  // Fetches count from here on, as on a system that does not say who fetched.
  void BeforePasteKey() override;
  // Never waits: Delivered when the receiver's task fetched the paste text since BeforePasteKey() after the
  // latest offer, else PasteNotFetched.
  SendResult WaitForPasteFetch(TaskHandle receiver) override;
  void Restore(const ClipboardSnapshot& saved) override;

  // Test controls.
  // Another program copies a text, or puts these formats; either ends an offer.
  void Copy(std::string text, bool secret = false);
  void SetContent(ClipboardContent content);
  const ClipboardContent& Content() const { return content_; }
  const std::optional<std::string>& OfferedText() const { return offered_; }
  // What the paste key takes now: the offered text, else the clipboard's text.
  std::string PasteText() const;
  // A program of the task fetches the paste text (the keystroke sender records a receiver's paste here).
  void RecordFetch(TaskHandle task) { fetchesSinceOffer_.push_back(task); }
  // A clipboard watcher of the task fetches every paste text as soon as it is offered.
  void WatchOffers(TaskHandle task) { watchers_.push_back(task); }
  // The operation fails this way from now on, until set back to None.
  void InjectFailure(ClipboardOperation operation, InjectedFailure failure);

 private:
  void ThrowIfFailing(ClipboardOperation operation) const;
  void Replace(ClipboardContent content);

  ClipboardContent content_;
  std::uint64_t changes_ = 0;
  std::optional<std::string> offered_;
  std::vector<TaskHandle> fetchesSinceOffer_;
  std::optional<std::size_t> fetchesBeforeKey_;  // how many came before BeforePasteKey(); nullopt: not yet
  std::vector<TaskHandle> watchers_;
  std::map<ClipboardOperation, InjectedFailure> failures_;
};

}  // namespace relaypad::platform::sim
