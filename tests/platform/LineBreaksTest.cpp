/*
 * Checks line break translation in both directions between desktop text and the engine's CR LF
 * form, lone carriage returns included.
 */
#include "platform/LineBreaks.h"

#include <gtest/gtest.h>

namespace relaypad::platform {
namespace {

TEST(LineBreaks, TranslatesAtTheSeam) {
  const struct {
    const char* desktop;
    const char* engine;
    const char* backToDesktop;
  } cases[] = {
      {"", "", ""},
      {"one\ntwo", "one\r\ntwo", "one\ntwo"},
      {"\n\n", "\r\n\r\n", "\n\n"},
      {"already\r\ncrlf", "already\r\ncrlf", "already\ncrlf"},
      {"lone\rcr", "lone\rcr", "lone\rcr"},
      {"\r\r\n", "\r\r\n", "\r\n"},
      {"end\n", "end\r\n", "end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    EXPECT_EQ(ToEngineLineBreaks(c.desktop), c.engine);
    // Starts from the table's engine text, not the result above, so each direction fails on its
    // own. In "\r\r\n" only the second CR belongs to the break, leaving "\r\n".
    EXPECT_EQ(ToDesktopLineBreaks(c.engine), c.backToDesktop);
  }
}

TEST(LineBreaks, OutgoingKeepsLoneBreaks) {
  EXPECT_EQ(ToDesktopLineBreaks("a\nb\rc\r"), "a\nb\rc\r");
  EXPECT_EQ(ToDesktopLineBreaks("\n\r"), "\n\r");
}

}  // namespace
}  // namespace relaypad::platform
