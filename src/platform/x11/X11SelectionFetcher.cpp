/*
 * Asks a selection's owner to convert one target into a property of the loop's window, then takes
 * the data from there. A small answer comes in one property; an INCR answer only announces a size,
 * and the chunks follow one by one, each sent after the previous property was deleted. Waits run
 * through the loop, which ends them at a deadline, on a matching event, or when the caller's
 * thread needs the loop. A change of owner ends the fetch as Failed.
 */
#include "platform/x11/X11SelectionFetcher.h"

#include "platform/x11/X11Owned.h"

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <string>

namespace relaypad::platform::x11 {

namespace {

using Clock = X11SelectionLoop::Clock;

// An owner that is alive answers within milliseconds; these only end waits for one that hangs or died.
constexpr auto kAnswerTimeout = std::chrono::seconds(2);
// Restarts with each chunk, while the transfer's own end is counted from the request.
constexpr auto kChunkTimeout = std::chrono::seconds(2);
constexpr auto kTransferTimeout = std::chrono::seconds(10);
// A transfer that keeps coming gets time for what it has brought, so a big text on a loaded machine still
// arrives (10 MB took 45 s under load); one that brings less than this a second, on average, beyond its first
// 10 s is given up. A slow owner delays only its own text: a new owner ends the transfer.
constexpr std::size_t kSlowestTransferBytesPerSecond = std::size_t{64} * 1024;

// With nothing received the end is 10 s after the start; 6553600 bytes add 100 s, which makes 110
// s.
Clock::time_point TransferEnd(Clock::time_point start, std::size_t received) {
  return start + kTransferTimeout + std::chrono::milliseconds(received * 1000 / kSlowestTransferBytesPerSecond);
}

}  // namespace

X11SelectionFetcher::X11SelectionFetcher(X11SelectionLoop& loop, const X11SelectionAtoms& atoms,
                                         int xfixesEventBase, std::size_t maxBytes)
    : loop_(loop), atoms_(atoms), xfixesEventBase_(xfixesEventBase), maxBytes_(maxBytes) {}

X11SelectionFetcher::Result X11SelectionFetcher::Fetch(Atom selection, Window owner, Atom target,
                                                       OwnerThread ownerThread, Limit limit) {
  std::function<bool()> giveUp;
  // Left empty for an owner on another thread, whose answers do not depend on the caller being
  // free.
  if (ownerThread == OwnerThread::Callers) giveUp = [this] { return loop_.CallerWaiting(); };
  // Checked before the request goes out, so that an owner known to be unable to answer is not
  // asked at all.
  if (giveUp && giveUp()) return {Outcome::Interrupted, {}};
  Display* const display = loop_.display();
  const Window window = loop_.window();
  const Atom property = atoms_.fetchProperties[nextProperty_++ % atoms_.fetchProperties.size()];
  // Clears what an earlier fetch may have left under this name; otherwise it could be read as the
  // new answer.
  XDeleteProperty(display, window, property);
  XConvertSelection(display, selection, target, property, window, CurrentTime);

  const auto start = Clock::now();
  limit.maxBytes = std::min(limit.maxBytes, maxBytes_);
  const auto answer = loop_.WaitForEvent(
      [&](const XEvent& event) {
        // The property must match too: a late answer to an earlier fetch names another one of the
        // four. None in its place is the owner's refusal.
        return (event.type == SelectionNotify && event.xselection.requestor == window &&
                event.xselection.selection == selection && event.xselection.target == target &&
                (event.xselection.property == property || event.xselection.property == None)) ||
               IsOwnerChange(event, selection, owner);
      },
      std::min(start + kAnswerTimeout, limit.deadline), giveUp);
  if (!answer) return NoAnswer(giveUp);
  if (answer->type != SelectionNotify) {
    // The wait matched this change of owner for the fetch's sake, but the loop's other handling
    // has to see it as well. The empty result returned next means Failed.
    loop_.Dispatch(*answer);
    return {};
  }
  if (answer->xselection.property == None) return {Outcome::Refused, {}};

  // Taking the property deletes it, and for an INCR answer that deletion tells the owner to send
  // the first chunk. Property changes must therefore be looked for only from here on.
  auto first = TakeProperty(property, limit.maxBytes);
  if (!first) return {};
  if (first->tooLarge) return {Outcome::TooLarge, {}};
  if (first->data.type != atoms_.incr) return {Outcome::Done, std::move(first->data)};
  const auto announced = LongsOf(first->data);
  return ReadIncrementally(selection, owner, property, announced.empty() ? 0 : announced.front(), start, limit,
                           giveUp);
}

// A wait ends without an event both on timeout and on giving up, so the condition is asked once
// more to tell the two apart.
X11SelectionFetcher::Result X11SelectionFetcher::NoAnswer(const std::function<bool()>& giveUp) const {
  return {giveUp && giveUp() ? Outcome::Interrupted : Outcome::Failed, {}};
}

X11SelectionFetcher::Result X11SelectionFetcher::ReadIncrementally(Atom selection, Window owner, Atom property,
                                                                   std::size_t announced, Clock::time_point start,
                                                                   Limit limit,
                                                                   const std::function<bool()>& giveUp) {
  // The announced size is a lower bound, so it can rule a transfer out early but not vouch for it;
  // the sum is checked again with every chunk. It also keeps the reservation below within the
  // limit.
  if (announced > limit.maxBytes) return {Outcome::TooLarge, {}};
  const Window window = loop_.window();
  std::string bytes;
  bytes.reserve(announced);
  SelectionData data;
  for (;;) {
    // The earliest of three ends applies, worked out anew each round because the received bytes
    // extend the last one.
    const auto chunkEvent = loop_.WaitForEvent(
        [&](const XEvent& event) {
          // Only a new value counts: our own deletion of the previous chunk raises a
          // PropertyNotify as well, with the state PropertyDelete.
          return (event.type == PropertyNotify && event.xproperty.window == window &&
                  event.xproperty.atom == property && event.xproperty.state == PropertyNewValue) ||
                 IsOwnerChange(event, selection, owner);
        },
        std::min({Clock::now() + kChunkTimeout, limit.deadline, TransferEnd(start, bytes.size())}), giveUp);
    if (!chunkEvent) return NoAnswer(giveUp);
    if (chunkEvent->type != PropertyNotify) {
      loop_.Dispatch(*chunkEvent);
      return {};
    }
    auto chunk = TakeProperty(property, limit.maxBytes);
    if (!chunk) return {};
    if (chunk->tooLarge || bytes.size() + chunk->data.bytes->size() > limit.maxBytes) {
      return {Outcome::TooLarge, {}};
    }
    data.type = chunk->data.type;
    data.format = chunk->data.format;
    // An empty chunk marks the end of an INCR transfer. It has been deleted like the others by
    // then, which completes the exchange with the owner.
    if (chunk->data.bytes->empty()) break;
    bytes += *chunk->data.bytes;
  }
  data.bytes = std::make_shared<const std::string>(std::move(bytes));
  return {Outcome::Done, std::move(data)};
}

std::optional<X11SelectionFetcher::Property> X11SelectionFetcher::TakeProperty(Atom property,
                                                                               std::size_t maxBytes) {
  Display* const display = loop_.display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // Lengths are in 4-byte units, rounded so that the limit itself fits: 10 bytes ask for 3 units,
  // 12 bytes. What lies beyond shows up in `bytesAfter`.
  const long maxLongs = static_cast<long>(maxBytes / 4 + 1);
  // True deletes the property along with the read, but only when nothing of it remains unread.
  const int status = XGetWindowProperty(display, loop_.window(), property, 0, maxLongs, True, AnyPropertyType,
                                        &type, &format, &count, &bytesAfter, &data);
  const XOwned<unsigned char> items(data);
  if (status != Success) return std::nullopt;
  std::optional<Property> taken;
  // Type None means that the property does not exist; the result then stays empty and the fetch
  // fails.
  if (type != None) {
    taken.emplace();
    taken->tooLarge = bytesAfter > 0;
    taken->data.type = type;
    taken->data.format = format;
    if (!taken->tooLarge && items != nullptr) {
      taken->data.bytes = std::make_shared<const std::string>(ClientFormBytes(items.get(), count, format));
    }
  }
  // A property read only in part is not deleted by the read.
  if (taken && taken->tooLarge) XDeleteProperty(display, loop_.window(), property);
  return taken;
}

// An owner that claims the selection again with the same window is no change. Another owner is
// one, and so is the loss of the owner's window or connection, which arrives under a different
// subtype.
bool X11SelectionFetcher::IsOwnerChange(const XEvent& event, Atom selection, Window owner) const {
  if (event.type != xfixesEventBase_ + XFixesSelectionNotify) return false;
  const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  return notify.selection == selection &&
         !(notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner == owner);
}

}  // namespace relaypad::platform::x11
