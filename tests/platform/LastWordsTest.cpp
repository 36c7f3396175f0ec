#include "platform/LastWords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace relaypad::platform {
namespace {

// Each case ends a child process of its own: the words are said once per process.
TEST(LastWordsDeathTest, ExitSaysThemOnceAndOnlyTheLatest) {
  const auto end = [](bool sayFirst) {
    SetLastWords([] { std::fputs("stale\n", stderr); });
    SetLastWords([] { std::fputs("last words\n", stderr); });
    if (sayFirst) SayLastWords();
    std::exit(1);
  };
  EXPECT_EXIT(end(false), testing::ExitedWithCode(1), "^last words\n$");
  EXPECT_EXIT(end(true), testing::ExitedWithCode(1), "^last words\n$");
}

TEST(LastWordsDeathTest, ClearedWordsAreNotSaid) {
  const auto end = [] {
    SetLastWords([] { std::fputs("last words\n", stderr); });
    SetLastWords({});
    std::exit(0);
  };
  EXPECT_EXIT(end(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace relaypad::platform
