#include "platform/wayland/SwayTree.h"

#include <gtest/gtest.h>

namespace relaypad::platform::wayland {
namespace {

std::vector<std::int64_t> Ids(const std::vector<SwayView>& views) {
  std::vector<std::int64_t> ids;
  for (const SwayView& view : views) ids.push_back(view.id);
  return ids;
}

// Two outputs; on the focused one a workspace with a split container and a floating window; the focus arrays
// (most recent first) decide the order, floating windows above tiled ones.
TEST(SwayTree, ViewsFollowTheFocusOrderFromTheTopDown) {
  const auto views = ParseSwayTree(R"({"id":1,"type":"root","focus":[3,2],"nodes":[
    {"id":2,"type":"output","focus":[20],"nodes":[
      {"id":20,"type":"workspace","focus":[21],"nodes":[{"id":21,"pid":210,"name":"other output","nodes":[]}]}]},
    {"id":3,"type":"output","focus":[30],"nodes":[
      {"id":30,"type":"workspace","focus":[33,31,32],"floating_nodes":[
         {"id":33,"pid":330,"name":"floating","nodes":[]}],"nodes":[
        {"id":31,"type":"con","focus":[312,311],"nodes":[
          {"id":311,"pid":3110,"name":"left","nodes":[]},
          {"id":312,"pid":3120,"name":"右","focused":true,"nodes":[]}]},
        {"id":32,"pid":320,"name":"below","nodes":[]}]}]}]})");
  ASSERT_TRUE(views);
  EXPECT_EQ(Ids(*views), (std::vector<std::int64_t>{33, 312, 311, 32, 21}));
  EXPECT_EQ(views->at(1).title, "右");
  EXPECT_EQ(views->at(1).pid, 3120);
  EXPECT_TRUE(views->at(1).focused);
  EXPECT_FALSE(views->at(0).focused);
}

TEST(SwayTree, WhatIsNoTreeGivesNothing) {
  for (const char* answer : {"", "[1,2]", "{\"id\":", "not json"}) {
    SCOPED_TRACE(answer);
    EXPECT_FALSE(ParseSwayTree(answer));
  }
  EXPECT_FALSE(ReadSwayViews(""));
  EXPECT_FALSE(ReadSwayViews("/nonexistent/sway-ipc.sock"));
}

}  // namespace
}  // namespace relaypad::platform::wayland
