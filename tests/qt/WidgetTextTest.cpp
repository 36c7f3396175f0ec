// Captions and titles as Qt shows them.
#include <gtest/gtest.h>

#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {
namespace {

TEST(WidgetTextTest, WithoutMnemonicsShowsWhatTheMarksStandFor) {
  // In "&&&X" the first two marks stand for one "&" and the third marks the X, so "&X" is shown. A
  // mark at the very end has nothing to mark and stays.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("転送履歴(&R)"), QStringLiteral("転送履歴(R)")},
      {QStringLiteral("A && B"), QStringLiteral("A & B")},
      {QStringLiteral("&&&X"), QStringLiteral("&X")},
      {QStringLiteral("trailing &"), QStringLiteral("trailing &")},
      {QString(), QString()},
  };
  for (const auto& [caption, shown] : cases) EXPECT_EQ(WithoutMnemonics(caption), shown) << caption.toStdString();
}

TEST(WidgetTextTest, LiteralWindowTitlesKeepTheModifiedMarkPlaceholder) {
  // Qt replaces "[*]" in a title by its modified mark, and a doubled one shows as text.
  EXPECT_EQ(LiteralWindowTitle(QStringLiteral("a [*] b")), QStringLiteral("a [*][*] b"));
  EXPECT_EQ(LiteralWindowTitle(QStringLiteral("RelayPad - [停止中]")), QStringLiteral("RelayPad - [停止中]"));
}

TEST(WidgetTextTest, EngineLineBreaksBecomeNewlinesAndBack) {
  EXPECT_EQ(ToWidgetText("a\r\nb\rc"), QStringLiteral("a\nb\rc"));
  // A lone newline gains its CR, while a CR LF already there is not doubled.
  EXPECT_EQ(FromWidgetText(QStringLiteral("a\nb\r\nc")), "a\r\nb\r\nc");
}

}  // namespace
}  // namespace relaypad::platform::qt
