// Typing on a machine kept busy: run alone, since the load would slow every test beside it.
#include "KeystrokeSenderFixture.h"

#include <cstdlib>

namespace relaypad::platform::x11::test {
namespace {

// A receiver that answers no ping reads its keys late on a busy machine: neither a spare key bound again nor the
// keyboard put back may change what it reads.
TEST_F(KeystrokeSenderTest, TypesJapaneseExactlyWhileTheMachineIsBusy) {
  if (system("command -v stress-ng >/dev/null") != 0) GTEST_SKIP() << "stress-ng is not installed";
  DesktopProcess busy({"stress-ng", "--quiet", "--cpu", "0", "--timeout", "600"}, {});
  const std::string text = JapaneseText();
  const std::string file = File("typed");
  DesktopClient receiver = desktop().StartReceiver("receiver", file);
  std::string expected;
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(sender().SendKeys(receiver.window, text), SendResult::Delivered);
    expected += text;
    ASSERT_TRUE(Receives(file, expected));
  }
  RestartSender();
  EXPECT_TRUE(Receives(file, expected));
}

}  // namespace
}  // namespace relaypad::platform::x11::test
