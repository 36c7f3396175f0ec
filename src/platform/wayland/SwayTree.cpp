/*
 * Asks sway for its container tree over a non-blocking Unix socket and flattens the JSON answer
 * into a list of windows, topmost first. ReadSwayViews sends one request, then reads the
 * fixed-size header before the payload, since the header's length sizes the second read.
 * ParseSwayTree needs no socket: it walks the tree depth first and sorts each node's children on
 * the way. A failed step ends in nullopt, and no state is kept between calls.
 */
#include "platform/wayland/SwayTree.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/wayland/UniqueFd.h"

namespace relaypad::platform::wayland {
namespace {

constexpr std::uint32_t kGetTree = 4;
constexpr char kMagic[] = "i3-ipc";
// Magic in bytes 0 to 5, payload length in 6 to 9, message type in 10 to 13; requests and answers
// share this layout.
constexpr std::size_t kHeader = 6 + 4 + 4;
// sway answers within milliseconds; a compositor that hangs must not hang RelayPad.
constexpr int kAnswerBoundMs = 1000;
// A tree far larger than any desktop's is not read.
constexpr std::uint32_t kLargestTree = 64u << 20;

// The bound holds for one wait, not for a whole exchange, and starts anew after a signal. A hangup
// or error without the wanted event counts as not ready.
bool Wait(int fd, short events) {
  pollfd entry{fd, events, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, kAnswerBoundMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & events) != 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    if (!Wait(fd, POLLOUT)) return false;
    // Without MSG_NOSIGNAL, a peer that has closed its end would raise SIGPIPE instead of giving
    // an error here.
    const ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    if (!Wait(fd, POLLIN)) return false;
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed before `size` bytes came: a partial answer is a failure.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The ids of a node's `focus` array, most recently focused first.
std::vector<std::int64_t> FocusOrder(const QJsonObject& node) {
  std::vector<std::int64_t> order;
  for (const QJsonValue id : node.value("focus").toArray()) order.push_back(id.toInteger());
  return order;
}

// The children of `key`, in the node's focus order; any it does not list come after, as listed.
std::vector<QJsonObject> ChildrenInFocusOrder(const QJsonObject& node, const char* key) {
  std::vector<QJsonObject> children;
  for (const QJsonValue child : node.value(key).toArray()) children.push_back(child.toObject());
  const std::vector<std::int64_t> focus = FocusOrder(node);
  // An unlisted id ranks as focus.size(), behind all listed ones. With focus [7, 5], children 5,
  // 6, 7 rank 1, 2, 0 and come out as 7, 5, 6; the stable sort keeps several unlisted ones in
  // their order.
  const auto rank = [&focus](const QJsonObject& child) {
    return std::find(focus.begin(), focus.end(), child.value("id").toInteger()) - focus.begin();
  };
  std::stable_sort(children.begin(), children.end(),
                   [&rank](const QJsonObject& a, const QJsonObject& b) { return rank(a) < rank(b); });
  return children;
}

void CollectViews(const QJsonObject& node, std::vector<SwayView>& views) {
  const bool container =
      node.value("nodes").toArray().isEmpty() && node.value("floating_nodes").toArray().isEmpty();
  // A childless node without a pid, such as an empty workspace, adds nothing.
  if (container && node.contains("pid")) {
    views.push_back({node.value("id").toInteger(), node.value("pid").toInteger(),
                     node.value("name").toString().toStdString(), node.value("focused").toBool()});
    return;
  }
  for (const QJsonObject& child : ChildrenInFocusOrder(node, "floating_nodes")) CollectViews(child, views);
  for (const QJsonObject& child : ChildrenInFocusOrder(node, "nodes")) CollectViews(child, views);
}

}  // namespace

std::optional<std::vector<SwayView>> ParseSwayTree(const std::string& json) {
  const QJsonDocument tree = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  // Malformed JSON gives a null document and fails here too; an object without windows gives an
  // empty list instead.
  if (!tree.isObject()) return std::nullopt;
  std::vector<SwayView> views;
  CollectViews(tree.object(), views);
  return views;
}

std::optional<std::vector<SwayView>> ReadSwayViews(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero, which the zeroed address supplies.
  if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return std::nullopt;
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
      (errno != EINPROGRESS || !Wait(socket.get(), POLLOUT))) {
    return std::nullopt;
  }
  char request[kHeader] = {};
  std::copy_n(kMagic, 6, request);
  // An empty payload; sway's header is in the machine's byte order.
  std::copy_n(reinterpret_cast<const char*>(&kGetTree), sizeof kGetTree, request + 10);
  if (!WriteAll(socket.get(), request, sizeof(request))) return std::nullopt;
  char header[kHeader];
  if (!ReadAll(socket.get(), header, sizeof(header)) || std::memcmp(header, kMagic, 6) != 0) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, header + 6, 4);
  // Checked before the string is allocated, as the length comes from the peer.
  if (length > kLargestTree) return std::nullopt;
  std::string json(length, '\0');
  if (!ReadAll(socket.get(), json.data(), json.size())) return std::nullopt;
  return ParseSwayTree(json);
}

}  // namespace relaypad::platform::wayland
