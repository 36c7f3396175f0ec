#include "platform/x11/X11ReceiverBarrier.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11 {
namespace {

// Stamps count on through the whole run, so that a late reply to an earlier ping is never taken for a new one.
long NextPingStamp() {
  static long stamp = 0;
  return ++stamp;
}

}  // namespace

ReceiverBarrier::ReceiverBarrier(X11Connection& connection, Window receiver)
    : connection_(connection), receiver_(receiver) {
  const Atoms& atoms = connection_.atoms();
  if (auto protocols = ReadLongs(connection_.display(), receiver_, atoms.wmProtocols, XA_ATOM)) {
    answersPing_ = std::find(protocols->begin(), protocols->end(), atoms.netWmPing) != protocols->end();
  }
}

bool ReceiverBarrier::Ping(std::chrono::milliseconds timeout) {
  Display* display = connection_.display();
  if (!answersPing_) {
    // A reply read after the last request (the protocols' read) already tells that the server has handled all.
    if (LastKnownRequestProcessed(display) + 1 != NextRequest(display)) XSync(display, False);
    return false;
  }
  const Atoms& atoms = connection_.atoms();
  // The stamp tells our reply from the window manager's pings, which come back the same way.
  const long stamp = NextPingStamp();
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = receiver_;
  ping.xclient.message_type = atoms.wmProtocols;
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(atoms.netWmPing);
  ping.xclient.data.l[1] = stamp;
  ping.xclient.data.l[2] = static_cast<long>(receiver_);
  XSendEvent(display, receiver_, False, NoEventMask, &ping);
  XFlush(display);
  const Window root = connection_.root();
  const Window receiver = receiver_;
  return connection_.WaitForEvent(
      [&](const XEvent& event) {
        const XClientMessageEvent& reply = event.xclient;
        return event.type == ClientMessage && reply.window == root && reply.message_type == atoms.wmProtocols &&
               static_cast<Atom>(reply.data.l[0]) == atoms.netWmPing && reply.data.l[1] == stamp &&
               static_cast<Window>(reply.data.l[2]) == receiver;
      },
      timeout);
}

}  // namespace relaypad::platform::x11
