/*
 * Owns the clipboard over a Wayland connection of its own, so a test can paste from what looks
 * like another program. The constructor offers the formats and takes the selection, then a thread
 * serves the compositor's events until the destructor stops it. A format with an answer gets its
 * bytes; a stalled one is accepted and left hanging.
 */
#include "TestClipboardOwner.h"

#include <unistd.h>

#include "platform/wayland/data-control-client.h"

namespace relaypad::platform::wayland::test {

TestClipboardOwner::TestClipboardOwner(const std::string& display, std::map<std::string, std::string> answered,
                                       const std::vector<std::string>& stalled)
    : connection_(display, WaylandConnection::Uses::Clipboard), answered_(std::move(answered)) {
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const zwlr_data_control_source_v1_listener listener{&OnSend, &OnCancelled};
  source_ = zwlr_data_control_manager_v1_create_data_source(connection_.dataControlManager());
  // Every format is offered before set_selection, as the protocol forbids adding one afterwards.
  // The member is read here: the parameter has been moved from.
  for (const auto& entry : answered_) zwlr_data_control_source_v1_offer(source_, entry.first.c_str());
  for (const std::string& format : stalled) zwlr_data_control_source_v1_offer(source_, format.c_str());
  zwlr_data_control_source_v1_add_listener(source_, &listener, this);
  device_ = zwlr_data_control_manager_v1_get_data_device(connection_.dataControlManager(), connection_.seat());
  static const zwlr_data_control_device_v1_listener deviceListener{
      &OnOffer, [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
      [](void*, zwlr_data_control_device_v1*) {},
      [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}};
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
  zwlr_data_control_device_v1_set_selection(device_, source_);
  // Flushes the requests and waits for the compositor, so the selection request has been handled
  // before the constructor returns.
  connection_.Roundtrip();
  thread_ = std::thread([this] {
    while (!stop_) connection_.DispatchUntil([this] { return stop_.load(); }, std::chrono::milliseconds(20));
  });
}

TestClipboardOwner::~TestClipboardOwner() {
  stop_ = true;
  // Joined first, as the callbacks on the thread change source_ and offers_.
  thread_.join();
  if (source_ != nullptr) zwlr_data_control_source_v1_destroy(source_);
  for (zwlr_data_control_offer_v1* offer : offers_) zwlr_data_control_offer_v1_destroy(offer);
  zwlr_data_control_device_v1_destroy(device_);
}

// Each announced offer is a new object the client must destroy; they are kept until the
// destructor.
void TestClipboardOwner::OnOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<TestClipboardOwner*>(data)->offers_.push_back(offer);
}

void TestClipboardOwner::OnSend(void* data, zwlr_data_control_source_v1*, const char* format, int fd) {
  auto& self = *static_cast<TestClipboardOwner*>(data);
  UniqueFd target(fd);
  const auto answer = self.answered_.find(format);
  if (answer == self.answered_.end()) {
    // Keeping the descriptor open leaves the reader with neither data nor end of file.
    self.held_.push_back(std::move(target));
    return;
  }
  [[maybe_unused]] const auto written = write(target.get(), answer->second.data(), answer->second.size());
}

void TestClipboardOwner::OnCancelled(void* data, zwlr_data_control_source_v1* source) {
  // Cleared so that the destructor does not destroy the source a second time.
  static_cast<TestClipboardOwner*>(data)->source_ = nullptr;
  zwlr_data_control_source_v1_destroy(source);
}

}  // namespace relaypad::platform::wayland::test
