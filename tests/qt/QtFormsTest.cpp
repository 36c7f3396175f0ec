// The event pump, its wake sources, and the runtime's desktop facts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Far longer than any test should take: a pump that returns before it was woken early.
constexpr milliseconds kLongWait(20000);

// The delay of 50 ms gives PumpEvents time to start waiting before Wake is called. Returning
// within half of kLongWait, 10 s, shows that the wake and not the timeout ended the wait.
TEST(PumpEventsTest, WakeFromAnotherThreadEndsTheWait) {
  QtForms& forms = TestForms();
  // Events left over from earlier tests are handled first, so that they don't end the wait in
  // place of the wake.
  Settle();
  std::thread waker([&] {
    std::this_thread::sleep_for(milliseconds(50));
    forms.Wake();
  });
  const auto start = steady_clock::now();
  forms.PumpEvents(kLongWait);
  waker.join();
  EXPECT_LT(steady_clock::now() - start, kLongWait / 2);
}

TEST(PumpEventsTest, AReadableWakeSourceRunsItsHandlerAndEndsTheWait) {
  QtForms& forms = TestForms();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int readable = 0;
  forms.AddWakeSource(fds[0], [&] {
    char byte = 0;
    // The byte has to be consumed, or the pipe would stay readable and could run the handler
    // again; the test expects one run.
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    ++readable;
  });
  Settle();
  std::thread writer([&] {
    std::this_thread::sleep_for(milliseconds(50));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
  });
  const auto start = steady_clock::now();
  forms.PumpEvents(kLongWait);
  writer.join();
  EXPECT_LT(steady_clock::now() - start, kLongWait / 2);
  EXPECT_EQ(readable, 1);
}

// The values depend on the machine, so they are checked for being positive rather than for exact
// numbers.
TEST(DesktopFactsTest, ScreensDpiAndMenuLines) {
  QtForms& forms = TestForms();
  EXPECT_GT(forms.Dpi(), 0);
  EXPECT_GT(forms.MenuLineHeight(), 0);
  const std::vector<Rect> screens = forms.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_GT(screens.front().Width(), 0);
}

}  // namespace
}  // namespace relaypad::platform::qt::test
