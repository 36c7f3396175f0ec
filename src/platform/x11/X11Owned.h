// Xlib's allocations and connections, each with one owner that frees it with the function that goes with it,
// however the owner's scope ends.
#pragma once

#include "platform/x11/X11Lib.h"

#include <X11/XKBlib.h>

#include <memory>

namespace relaypad::platform::x11 {

template <auto Free>
struct XDeleter {
  template <typename T>
  void operator()(T* resource) const {
    Free(resource);
  }
};

// Owns what Xlib handed out; `Free` is the function that gives it back (XFree, XFreeModifiermap, ...).
template <typename T, auto Free = XFree>
using XOwned = std::unique_ptr<T, XDeleter<Free>>;

// Frees an XKB keyboard description with everything it holds.
void FreeXkbDescription(XkbDescPtr description);
using XkbDescription = XOwned<XkbDescRec, FreeXkbDescription>;

// Closes the connection; what was recorded of its errors goes first, so that a connection opened afterwards at
// the same address starts clean.
void CloseDisplay(Display* display);
using DisplayOwner = XOwned<Display, CloseDisplay>;

}  // namespace relaypad::platform::x11
