/*
 * Answers requests for the selections recorded in owned_ and feeds large data to requestors piece
 * by piece. Handle() receives the X events: a request goes through Answer() to Deliver(), which
 * writes the whole data into the requestor's property or records a transfer, and each later
 * deletion of that property brings SendNextChunk(). A transfer leaves the list through
 * EndTransfer(), after the empty chunk or from Expire(), which has to be called as time passes.
 * The class takes no lock, so its calls belong on the loop's thread.
 */
#include "platform/x11/X11SelectionServer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>

namespace relaypad::platform::x11 {

namespace {

using Clock = X11SelectionLoop::Clock;

constexpr std::size_t kLargestChunk = std::size_t{256} * 1024;
constexpr std::size_t kRequestHeaderRoom = 256;
constexpr auto kRequestorTimeout = std::chrono::seconds(5);

void Put(Display* display, Window window, Atom property, const SelectionData& data, std::size_t firstItem,
         std::size_t count) {
  // The offset is in bytes of memory, not of the wire: Xlib takes format 32 items as C longs,
  // which are 8 bytes on 64-bit Linux.
  const auto* items = reinterpret_cast<const unsigned char*>(data.bytes->data()) + firstItem * data.ItemSize();
  XChangeProperty(display, window, property, data.type, data.format, PropModeReplace, items,
                  static_cast<int>(count));
}

}  // namespace

X11SelectionServer::X11SelectionServer(X11SelectionLoop& loop, const X11SelectionAtoms& atoms,
                                       DeliveryHandler delivered, ContentFor contentFor)
    : loop_(loop), atoms_(atoms), delivered_(std::move(delivered)), contentFor_(std::move(contentFor)) {
  // Zero means the server lacks big requests, so the core limit applies. Both count 4-byte units:
  // 65535 units give 262140 - 256 = 261884 bytes, just under the 262144 of kLargestChunk.
  long units = XExtendedMaxRequestSize(loop.display());
  if (units == 0) units = XMaxRequestSize(loop.display());
  chunkBytes_ = std::min(kLargestChunk, static_cast<std::size_t>(units) * 4 - kRequestHeaderRoom);
}

bool X11SelectionServer::Own(Atom selection, std::shared_ptr<const SelectionContent> content, Time time) {
  Display* const display = loop_.display();
  XSetSelectionOwner(display, selection, loop_.window(), time);
  // The server ignores a takeover with an outdated time without reporting an error, so the owner
  // is asked for to learn the outcome.
  if (XGetSelectionOwner(display, selection) != loop_.window()) return false;
  owned_[selection] = {std::move(content), time};
  return true;
}

void X11SelectionServer::Disown(Atom selection, Time time) {
  XSetSelectionOwner(loop_.display(), selection, None, time);
  // Done before the caller goes on, as Own() is.
  XSync(loop_.display(), False);
  owned_.erase(selection);
}

std::shared_ptr<const SelectionContent> X11SelectionServer::ContentOf(Atom selection) const {
  const auto owned = owned_.find(selection);
  return owned != owned_.end() ? owned->second.content : nullptr;
}

bool X11SelectionServer::Handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      Answer(event.xselectionrequest);
      return true;
    case SelectionClear: {
      // Server times are 32-bit milliseconds that wrap, so the signed difference decides: taken at
      // 0xFFFFFFF0 and cleared at 0x10 gives 32, which counts as later.
      const auto owned = owned_.find(event.xselectionclear.selection);
      // A clear older than RelayPad's latest taking of the selection belongs to an earlier ownership.
      if (owned != owned_.end() &&
          static_cast<std::int32_t>(event.xselectionclear.time - owned->second.time) >= 0) {
        owned_.erase(owned);
      }
      return true;
    }
    case PropertyNotify: {
      if (event.xproperty.window == loop_.window()) return false;
      const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == event.xproperty.window && t.property == event.xproperty.atom;
      });
      // Writing a chunk raises a PropertyNotify too, with PropertyNewValue; only the requestor's
      // deletion asks for more.
      if (transfer != transfers_.end() && event.xproperty.state == PropertyDelete) SendNextChunk(transfer);
      return true;
    }
    default:
      return false;
  }
}

void X11SelectionServer::Answer(const XSelectionRequestEvent& request) {
  // Obsolete requestors name no property; the target's name stands in for it.
  const Atom property = request.property != None ? request.property : request.target;
  const auto owned = owned_.find(request.selection);
  bool delivered = false;
  if (owned != owned_.end()) {
    // A copy, so content put in place for this requestor leaves the entry in owned_ as it was; the
    // time stays that of the ownership.
    Owned served = owned->second;
    if (auto instead = contentFor_(request.requestor)) served.content = std::move(instead);
    delivered = Deliver(request, property, served);
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = loop_.display();
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // None tells the requestor that it was refused. The reply goes out after the data, so a
  // requestor that sees it finds the property already written.
  reply.xselection.property = delivered ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(loop_.display(), request.requestor, False, NoEventMask, &reply);
}

bool X11SelectionServer::Deliver(const XSelectionRequestEvent& request, Atom property, const Owned& owned) {
  Display* const display = loop_.display();
  if (request.target == atoms_.targets || request.target == atoms_.timestamp) {
    std::vector<long> values;
    if (request.target == atoms_.timestamp) {
      values.push_back(static_cast<long>(owned.time));
    } else {
      values = {static_cast<long>(atoms_.targets), static_cast<long>(atoms_.timestamp)};
      for (const auto& [target, data] : *owned.content) values.push_back(static_cast<long>(target));
    }
    const SelectionData list = LongsData(request.target == atoms_.targets ? XA_ATOM : XA_INTEGER, values);
    Put(display, request.requestor, property, list, 0, list.ItemCount());
    return true;
  }
  const auto item = std::find_if(owned.content->begin(), owned.content->end(),
                                 [&](const auto& entry) { return entry.first == request.target; });
  if (item == owned.content->end()) return false;
  const SelectionData& data = item->second;
  if (data.WireSize() <= chunkBytes_) {
    Put(display, request.requestor, property, data, 0, data.ItemCount());
    delivered_(request.requestor, *owned.content, request.target, Delivery::Answered);
    return true;
  }
  // Deletions in another client's window are reported only once selected, so this comes before the
  // header that the requestor deletes to start the flow.
  XSelectInput(display, request.requestor, PropertyChangeMask);
  const SelectionData header = LongsData(atoms_.incr, {static_cast<long>(data.WireSize())});
  Put(display, request.requestor, property, header, 0, 1);
  // The transfer keeps its own hold on the content and data, so it can go on after the selection
  // is taken anew or lost.
  transfers_.push_back(
      {request.requestor, property, request.target, owned.content, data, 0, Clock::now() + kRequestorTimeout});
  delivered_(request.requestor, *owned.content, request.target, Delivery::Started);
  return true;
}

void X11SelectionServer::SendNextChunk(std::vector<Transfer>::iterator transfer) {
  // At least one item, since a count of 0 is the end mark. With 262144-byte chunks, 600000 bytes
  // of format 8 go as 262144, 262144 and 75712, then 0.
  const std::size_t chunkItems =
      std::max<std::size_t>(1, chunkBytes_ / static_cast<std::size_t>(transfer->data.format / 8));
  const std::size_t count = std::min(chunkItems, transfer->data.ItemCount() - transfer->sentItems);
  // The empty chunk after the last one tells the requestor the transfer is complete.
  Put(loop_.display(), transfer->requestor, transfer->property, transfer->data, transfer->sentItems, count);
  if (count == 0) {
    EndTransfer(transfer);
    return;
  }
  transfer->sentItems += count;
  transfer->deadline = Clock::now() + kRequestorTimeout;
  delivered_(transfer->requestor, *transfer->content, transfer->target, Delivery::Continued);
}

void X11SelectionServer::EndTransfer(std::vector<Transfer>::iterator transfer) {
  // Copied before the erase, which destroys the transfer these values live in.
  const Window requestor = transfer->requestor;
  const Atom target = transfer->target;
  const auto content = transfer->content;
  transfers_.erase(transfer);
  // The same window may be receiving another transfer under a different property, which would
  // stall without its deletion events.
  const bool stillServed = std::any_of(transfers_.begin(), transfers_.end(),
                                       [&](const Transfer& t) { return t.requestor == requestor; });
  if (!stillServed) XSelectInput(loop_.display(), requestor, NoEventMask);
  delivered_(requestor, *content, target, Delivery::Ended);
}

void X11SelectionServer::Expire(Clock::time_point now) {
  for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
    if (transfer->deadline > now) {
      ++transfer;
      continue;
    }
    // EndTransfer() erases from the vector and so invalidates the iterator; the following transfer
    // moves to the same index.
    const auto index = transfer - transfers_.begin();
    EndTransfer(transfer);
    transfer = transfers_.begin() + index;
  }
}

Clock::time_point X11SelectionServer::NextExpiry() const {
  // With no transfer running the result is max, which X11SelectionLoop::Sleep() takes as no time
  // limit.
  auto next = Clock::time_point::max();
  for (const Transfer& transfer : transfers_) next = std::min(next, transfer.deadline);
  return next;
}

}  // namespace relaypad::platform::x11
