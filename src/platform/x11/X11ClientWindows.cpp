/*
 * Lists the top-level windows from top to bottom and answers questions about clients, their frames
 * and the window manager. StackedTopLevels takes the order from the root's children. With an EWMH
 * window manager it fits the listed clients into that order; otherwise it searches below each
 * child for a client. Windows can vanish between two requests, so a failed query counts as an
 * absent window.
 */
#include "platform/x11/X11ClientWindows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Owned.h"
#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11 {
namespace {

// Window managers put the client one or two levels below the frame; deeper windows are the client's own.
constexpr int kClientSearchDepth = 3;

struct Tree {
  Window parent = None;
  std::vector<Window> children;  // bottom to top
};

// Gives nullopt when the query fails, which differs from a window without children: that one
// yields an empty list.
std::optional<Tree> QueryTree(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
  // Xlib leaves the array to its caller, so it gets an owner before the copy, which may throw.
  const XOwned<Window> owned(children);
  return Tree{parent, std::vector<Window>(children, children + count)};
}

void AppendNew(std::vector<Window>& to, const std::vector<unsigned long>& windows) {
  for (Window window : windows) {
    if (std::find(to.begin(), to.end(), window) == to.end()) to.push_back(window);
  }
}

// Every client the window manager lists. fluxbox does not keep the stacking list current and icewm keeps it
// reversed, so only its members are taken from it, never its order.
std::vector<Window> ListedClients(const X11Connection& connection) {
  std::vector<Window> clients;
  // The second list adds clients the first lacks: {5, 7} followed by {7, 9} gives 5, 7, 9.
  for (Atom list : {connection.atoms().netClientListStacking, connection.atoms().netClientList}) {
    if (auto windows = ReadLongs(connection.display(), connection.root(), list, XA_WINDOW)) {
      AppendNew(clients, *windows);
    }
  }
  return clients;
}

// The root's children carry the real stacking order, frames included: each listed client in its frame's place.
std::vector<Window> StackedListedClients(const X11Connection& connection, const std::vector<Window>& rootChildren,
                                         const std::vector<Window>& clients) {
  // A multimap, because one frame can hold several clients. A client without a frame is its own
  // top-level ancestor and is filed under itself.
  std::multimap<Window, Window> clientsOfFrame;
  for (Window client : clients) {
    if (Window frame = TopLevelAncestor(connection, client); frame != None) clientsOfFrame.emplace(frame, client);
  }
  std::vector<Window> stacked;
  // Walked backwards, since the children come bottom to top. With children A, B, C and clients a
  // in A and c in C, the result is c, a; B holds no listed client and is skipped.
  for (auto child = rootChildren.rbegin(); child != rootChildren.rend(); ++child) {
    auto [first, last] = clientsOfFrame.equal_range(*child);
    for (auto it = first; it != last; ++it) stacked.push_back(it->second);
    // What has been placed is removed, so that only clients whose frame was not among the children
    // remain for the loop below.
    clientsOfFrame.erase(first, last);
  }
  // A client reparented between the two queries: still there, its place unknown.
  for (const auto& [frame, client] : clientsOfFrame) stacked.push_back(client);
  return stacked;
}

std::vector<Window> StackedUnlistedWindows(const X11Connection& connection,
                                           const std::vector<Window>& rootChildren) {
  std::vector<Window> stacked;
  for (auto child = rootChildren.rbegin(); child != rootChildren.rend(); ++child) {
    if (Window client = ClientAtOrBelow(connection, *child); client != None) {
      stacked.push_back(client);
      continue;
    }
    XWindowAttributes attributes;
    // A child without a client still counts unless it is override-redirect, as menus and tooltips
    // usually are.
    if (XGetWindowAttributes(connection.display(), *child, &attributes) && !attributes.override_redirect) {
      stacked.push_back(*child);
    }
  }
  return stacked;
}

}  // namespace

// A value of 0 (withdrawn) is still a value; nullopt means that the property is absent, empty or
// unreadable.
std::optional<long> WmStateOf(const X11Connection& connection, Window window) {
  const Atom wmState = connection.atoms().wmState;
  auto state = ReadLongs(connection.display(), window, wmState, wmState);
  if (!state || state->empty()) return std::nullopt;
  return static_cast<long>((*state)[0]);
}

// Searches breadth first, so a client nearer to the window wins over a deeper one. The window
// itself is tested first, at depth 0.
Window ClientAtOrBelow(const X11Connection& connection, Window window) {
  std::deque<std::pair<Window, int>> pending{{window, 0}};
  while (!pending.empty()) {
    auto [candidate, depth] = pending.front();
    pending.pop_front();
    if (WmStateOf(connection, candidate)) return candidate;
    // Windows at depth 3 are still tested, but their children are not queued.
    if (depth == kClientSearchDepth) continue;
    if (auto tree = QueryTree(connection.display(), candidate)) {
      for (Window child : tree->children) pending.emplace_back(child, depth + 1);
    }
  }
  return None;
}

bool WindowExists(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

// Climbs until the parent is the root. The root itself has no parent, so asking for it ends the
// loop with None.
Window TopLevelAncestor(const X11Connection& connection, Window window) {
  for (Window current = window; current != None;) {
    auto tree = QueryTree(connection.display(), current);
    if (!tree) return None;
    if (tree->parent == connection.root()) return current;
    current = tree->parent;
  }
  return None;
}

bool WindowManagerRunning(const X11Connection& connection) {
  XWindowAttributes attributes;
  // The mask combines the selections of all clients. X lets only one client at a time select
  // SubstructureRedirect on a window, and on the root that is the window manager.
  return XGetWindowAttributes(connection.display(), connection.root(), &attributes) &&
         (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

bool EwmhWindowManagerRunning(const X11Connection& connection) {
  const Atom check = connection.atoms().netSupportingWmCheck;
  auto onRoot = ReadLongs(connection.display(), connection.root(), check, XA_WINDOW);
  if (!onRoot || onRoot->empty() || (*onRoot)[0] == None) return false;
  auto onItself = ReadLongs(connection.display(), (*onRoot)[0], check, XA_WINDOW);
  // The root's property can outlast the window manager that set it, so the window it names must
  // carry the same property pointing to itself.
  return onItself && !onItself->empty() && (*onItself)[0] == (*onRoot)[0];
}

std::vector<Window> StackedTopLevels(const X11Connection& connection) {
  auto tree = QueryTree(connection.display(), connection.root());
  if (!tree) return {};
  if (EwmhWindowManagerRunning(connection)) {
    return StackedListedClients(connection, tree->children, ListedClients(connection));
  }
  return StackedUnlistedWindows(connection, tree->children);
}

}  // namespace relaypad::platform::x11
