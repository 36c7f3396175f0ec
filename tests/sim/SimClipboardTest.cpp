/*
 * Checks the in-memory clipboard that stands in for the system's. Content is what the clipboard
 * holds, while an offer is a temporary text that only a paste sees. A restore or a copy by another
 * program ends the offer.
 */
#include "platform/sim/SimClipboard.h"

#include <gtest/gtest.h>

namespace relaypad::platform::sim {
namespace {

TEST(SimClipboardTest, ReadsTextAndSecretMark) {
  SimClipboard clipboard;
  EXPECT_EQ(clipboard.Read().text, "") << "no text at all reads as empty";
  clipboard.Copy("pass", true);
  EXPECT_EQ(clipboard.Read().text, "pass");
  EXPECT_TRUE(clipboard.Read().secret);
  clipboard.SetText("mine");
  // Setting a text of one's own also clears the secret mark left by the copy before.
  EXPECT_EQ(clipboard.Content(), (ClipboardContent{.text = "mine", .otherFormats = {}, .secret = false}));
}

TEST(SimClipboardTest, RestorePutsBackEveryFormatAndEndsTheOffer) {
  SimClipboard clipboard;
  // Holds no text at all, only another format, so a restore that kept just texts would lose it.
  const ClipboardContent picture{
      .text = std::nullopt, .otherFormats = {{"image/png", "\x89PNG"}}, .secret = false};
  clipboard.SetContent(picture);
  const std::unique_ptr<ClipboardSnapshot> saved = clipboard.Save();

  clipboard.OfferPasteText("temporary");
  EXPECT_EQ(clipboard.Read().text, "") << "the offered text is not reported";
  EXPECT_EQ(clipboard.PasteText(), "temporary");
  clipboard.Restore(*saved);
  EXPECT_EQ(clipboard.Content(), picture);
  EXPECT_FALSE(clipboard.OfferedText());
  EXPECT_EQ(clipboard.PasteText(), "");
}

TEST(SimClipboardTest, AnotherProgramCopyingEndsTheOffer) {
  SimClipboard clipboard;
  clipboard.OfferPasteText("temporary");
  clipboard.Copy("theirs");
  EXPECT_EQ(clipboard.PasteText(), "theirs");
}

TEST(SimClipboardTest, InjectedFailuresThrowUntilCleared) {
  SimClipboard clipboard;
  clipboard.Copy("kept");
  clipboard.InjectFailure(ClipboardOperation::Read, InjectedFailure::TextTooLarge);
  clipboard.InjectFailure(ClipboardOperation::SetText, InjectedFailure::PlatformError);
  EXPECT_THROW(clipboard.Read(), TextTooLarge);
  EXPECT_THROW(clipboard.SetText("lost"), PlatformError);
  // Failures are set for each operation separately. Clearing Read shows that the refused SetText
  // left the old text in place.
  clipboard.InjectFailure(ClipboardOperation::Read, InjectedFailure::None);
  EXPECT_EQ(clipboard.Read().text, "kept");
}

}  // namespace
}  // namespace relaypad::platform::sim
