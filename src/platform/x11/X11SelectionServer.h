// Serving the selections RelayPad owns: TARGETS, TIMESTAMP and every target of the content, large data in INCR
// chunks; requests for anything else are refused.
#pragma once

#include "platform/x11/X11SelectionAtoms.h"
#include "platform/x11/X11SelectionData.h"
#include "platform/x11/X11SelectionLoop.h"

#include "platform/x11/X11Lib.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace relaypad::platform::x11 {

class X11SelectionServer {
 public:
  enum class Delivery {
    Answered,   // the whole data went out with the answer
    Started,    // an INCR transfer began
    Continued,  // one more chunk went out
    Ended,      // the INCR transfer finished, or the requestor stopped taking chunks
  };
  // Told about every delivery of a content target (not of TARGETS or TIMESTAMP).
  using DeliveryHandler =
      std::function<void(Window requestor, const SelectionContent& content, Atom target, Delivery delivery)>;

  // What to serve one requestor instead of the selection's content; nullptr for the content itself.
  using ContentFor = std::function<std::shared_ptr<const SelectionContent>(Window requestor)>;

  X11SelectionServer(X11SelectionLoop& loop, const X11SelectionAtoms& atoms, DeliveryHandler delivered,
                     ContentFor contentFor);

  // Takes the selection to serve the content from `time` on; false when the X server did not hand it over.
  bool Own(Atom selection, std::shared_ptr<const SelectionContent> content, Time time);
  // Leaves the selection without an owner.
  void Disown(Atom selection, Time time);
  // What is being served for the selection; nullptr while RelayPad does not own it.
  std::shared_ptr<const SelectionContent> ContentOf(Atom selection) const;

  // Takes the events that concern serving; false for any other event.
  bool Handle(const XEvent& event);
  // Drops INCR transfers whose requestor stopped taking chunks.
  void Expire(X11SelectionLoop::Clock::time_point now);
  X11SelectionLoop::Clock::time_point NextExpiry() const;

 private:
  struct Owned {
    std::shared_ptr<const SelectionContent> content;
    Time time = CurrentTime;
  };
  struct Transfer {
    Window requestor = None;
    Atom property = None;
    Atom target = None;
    std::shared_ptr<const SelectionContent> content;
    SelectionData data;
    std::size_t sentItems = 0;
    X11SelectionLoop::Clock::time_point deadline;
  };

  void Answer(const XSelectionRequestEvent& request);
  bool Deliver(const XSelectionRequestEvent& request, Atom property, const Owned& owned);
  void SendNextChunk(std::vector<Transfer>::iterator transfer);
  void EndTransfer(std::vector<Transfer>::iterator transfer);

  X11SelectionLoop& loop_;
  const X11SelectionAtoms& atoms_;
  DeliveryHandler delivered_;
  ContentFor contentFor_;
  std::size_t chunkBytes_;
  std::map<Atom, Owned> owned_;
  std::vector<Transfer> transfers_;
};

}  // namespace relaypad::platform::x11
