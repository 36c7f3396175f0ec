// Another program's clipboard content for the tests, made on a connection of its own: it answers the formats it
// is given and keeps every other request open without a byte, as a stalled program would.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/UniqueFd.h"
#include "platform/wayland/WaylandConnection.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace relaypad::platform::wayland::test {

class TestClipboardOwner {
 public:
  // Offers `answered`'s formats with their bytes, and `stalled` ones that never come.
  TestClipboardOwner(const std::string& display, std::map<std::string, std::string> answered,
                     const std::vector<std::string>& stalled);
  ~TestClipboardOwner();

 private:
  static void OnSend(void* data, zwlr_data_control_source_v1* source, const char* format, int fd);
  static void OnCancelled(void* data, zwlr_data_control_source_v1* source);
  // The compositor announces every selection, this one's own included, as a new offer object.
  static void OnOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);

  WaylandConnection connection_;
  std::map<std::string, std::string> answered_;
  std::vector<UniqueFd> held_;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  std::vector<zwlr_data_control_offer_v1*> offers_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace relaypad::platform::wayland::test
