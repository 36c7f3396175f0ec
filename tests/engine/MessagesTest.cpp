/*
 * Checks which message the user gets for each way a delivery can end, both as a returned
 * SendResult and as a thrown platform error. The two overloads of FailureMessage share one table,
 * and the thrown field decides which of them a case tests.
 */
#include <gtest/gtest.h>

#include <exception>
#include <ostream>
#include <string>

#include "engine/Messages.h"

namespace relaypad::engine {
namespace {

using platform::SendResult;

struct FailureCase {
  const char* name;
  SendResult result;          // what the delivery returned, when nothing was thrown
  std::exception_ptr thrown;  // a platform error, caught as the callers catch it
  std::string_view message;   // "" for nothing reported
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureMessageTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureMessageTest, IsTheOneTheUserIsToldOf) {
  const FailureCase& c = GetParam();
  // A null pointer marks a returned result. The early return matters, since rethrowing a null
  // exception_ptr is undefined.
  if (!c.thrown) {
    EXPECT_EQ(FailureMessage(c.result), c.message);
    return;
  }
  // Rethrowing gives FailureMessage a base reference to the original object, so it has to tell the
  // derived errors apart by their real type.
  try {
    std::rethrow_exception(c.thrown);
  } catch (const platform::PlatformError& error) {
    EXPECT_EQ(FailureMessage(error), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureMessageTest,
    ::testing::Values(
        FailureCase{"Delivered", SendResult::Delivered, nullptr, ""},
        FailureCase{"StoppedByTheEndOfTheRun", SendResult::Stopped, nullptr, ""},
        FailureCase{"ReceiverLost", SendResult::ReceiverLost, nullptr, kNoTargetWindow},
        FailureCase{"PasteNotFetched", SendResult::PasteNotFetched, nullptr, kClipboardFailed},
        FailureCase{
            "ClipboardError", {}, std::make_exception_ptr(platform::PlatformError("busy")), kClipboardFailed},
        FailureCase{"TextTooLarge", {}, std::make_exception_ptr(platform::TextTooLarge()), kTextTooLarge},
        FailureCase{
            "KeystrokeFailure", {}, std::make_exception_ptr(KeystrokeFailure("no XTEST")), kKeystrokesFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace relaypad::engine
