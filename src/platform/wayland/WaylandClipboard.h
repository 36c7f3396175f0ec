// The clipboard on Wayland, through the wlroots data-control protocol (zwlr_data_control_v1), which watches and
// sets both the clipboard and the primary selection without a window of ours having the focus.
//
// A thread of its own, on a connection of its own, does all the clipboard's work, so that RelayPad's content
// stays served while the main thread waits or runs its forms. As soon as another program offers new content it
// reads the text (and a password manager's hint), publishes it for Read() and ChangeFd(), and then reads every
// other format for a paste's save, bounded in time and bytes (kSaveTimeBound, kSaveByteBound); what does not fit
// is left out, and noted on stderr when a paste uses the save. Transfers go through pipes without blocking, so
// a slow or stalled program holds up only its own transfer.
//
// A secret (a password manager's copy) is not restored after a paste: the protocol does not tell which program
// offered it, so RelayPad could not stop serving it when that program ends; the clipboard is left empty instead.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/wayland/PipeTransfer.h"
#include "platform/wayland/WaylandConnection.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace relaypad::platform::wayland {

class WaylandClipboard final : public Clipboard {
 public:
  // Connects to $WAYLAND_DISPLAY, or `displayName` when not empty; throws PlatformError when the compositor
  // offers no data control.
  explicit WaylandClipboard(const std::string& displayName = "");
  ~WaylandClipboard() override;

  ClipboardText Read() override;
  std::uint64_t ChangeCount() override;
  void SetText(std::string_view text) override;
  std::unique_ptr<ClipboardSnapshot> Save() override;
  void OfferPasteText(std::string_view text) override;
  // Fetches from here on are taken as the receiver's: the protocol does not say who fetched.
  void BeforePasteKey() override;
  SendResult WaitForPasteFetch(TaskHandle receiver) override;
  void Restore(const ClipboardSnapshot& saved) override;

  // Becomes readable when another program has changed the clipboard's text, for an idle loop to wake on;
  // ClearChangeFd() makes it unreadable again.
  int ChangeFd() const { return changeFd_.get(); }
  void ClearChangeFd();

  // Each format's name and bytes.
  using Content = std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>;

 private:
  enum Which { kClipboard, kPrimary };
  struct State {
    ClipboardText text;
    bool tooLarge = false;
    bool operator==(const State& other) const {
      return text.text == other.text.text && text.secret == other.text.secret && tooLarge == other.tooLarge;
    }
  };
  // One selection as the loop thread knows it.
  struct Selection {
    zwlr_data_control_source_v1* own = nullptr;   // RelayPad's source holding it; nullptr: another program's
    std::shared_ptr<const Content> content;       // another program's, as far as read; nullptr: none
    zwlr_data_control_offer_v1* offer = nullptr;  // another program's offer being read
    std::vector<std::string> pending;             // its formats still to read, the text ones first
    std::size_t textFormats = 0;                  // how many of `pending` are read before the text is published
    std::optional<PipeTransfer> transfer;
    std::string format;  // the one `transfer` reads
    Content read;
    std::size_t unsaved = 0;
    bool textTooLarge = false;
    PipeTransfer::Clock::time_point deadline;
  };
  struct Source {
    Which which = kClipboard;
    std::shared_ptr<const Content> content;
    bool paste = false;
  };
  struct Serving {
    PipeTransfer transfer;
    bool counted = false;  // a fetch of the paste text that WaitForPasteFetch counts
  };
  struct PasteFetches {
    bool counting = false;
    int fetches = 0;
    int open = 0;
    PipeTransfer::Clock::time_point last;
  };
  class Snapshot;
  // The earlier content, saved, whose return waits for a receiver that did not fetch the paste text in time:
  // without knowing who fetches, a late receiver would get it instead of the paste text.
  struct LateRestore {
    std::array<std::shared_ptr<const Content>, 2> selections;
    State state;
    PipeTransfer::Clock::time_point bound;
    TaskHandle receiver = 0;  // once its process has gone, no late fetch is awaited
  };

  static void OnDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
  static void OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
  static void OnPrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
  static void OnFinished(void* data, zwlr_data_control_device_v1*);
  static void OnOfferFormat(void* data, zwlr_data_control_offer_v1* offer, const char* format);
  static void OnSend(void* data, zwlr_data_control_source_v1* source, const char* format, int fd);
  static void OnCancelled(void* data, zwlr_data_control_source_v1* source);

  // Loop thread.
  void Loop();
  void RunCalls();
  void StepTransfers();
  void TakeUp(Which which, zwlr_data_control_offer_v1* offer);
  void ReadNext(Which which);
  void Finish(Selection& selection);
  void PublishText(const Selection& selection);
  void Own(Which which, std::shared_ptr<const Content> content, bool paste);
  void Disown(Which which);
  void SetSelection(Which which, zwlr_data_control_source_v1* source);
  // Puts the content back where RelayPad's paste offer still stands.
  void PutBack(const std::array<std::shared_ptr<const Content>, 2>& selections, const State& state);
  // Puts back the content whose return waits for a late receiver, if one waits.
  void EndLateRestore();
  // When the loop next looks at the late restore: its bound (a quiet period after the first late fetch of the
  // paste text, or the latest), or sooner to see whether the receiver has gone.
  PipeTransfer::Clock::time_point LateRestoreDue() const;
  // Whether the late restore is due: at its bound, or once the receiver's process has gone.
  bool LateRestoreEnds() const;
  std::size_t BytesOf(Which which) const;

  // Runs `call` on the loop thread and returns once it ran; its exception is thrown here.
  void Call(std::function<void()> call);
  void Publish(const State& state, bool signal);

  WaylandConnection connection_;
  zwlr_data_control_device_v1* device_ = nullptr;
  UniqueFd wakeFd_;
  UniqueFd changeFd_;

  // Loop thread only.
  std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> offers_;
  std::map<zwlr_data_control_source_v1*, Source> sources_;
  std::array<Selection, 2> selections_;
  std::vector<Serving> serving_;
  bool finished_ = false;  // the compositor took the device away
  std::optional<LateRestore> lateRestore_;

  // Shared.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::function<void()>> calls_;
  bool stop_ = false;
  bool broken_ = false;  // the connection broke: every call fails
  State state_;
  bool primed_ = false;
  std::array<bool, 2> reading_{};
  std::uint64_t changes_ = 0;
  PasteFetches pasteFetches_;
  bool pasteUnfetched_ = false;   // the last wait for a paste's fetch ran out
  TaskHandle pasteReceiver_ = 0;  // whose fetch that wait was for
  std::thread thread_;
};

}  // namespace relaypad::platform::wayland
