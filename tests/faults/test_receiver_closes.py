"""The receiving window closes in the middle of a long keystroke delivery."""

import fault_harness
import harness

TEXT_LENGTH = 20000


def long_text(length):
    """Lines of words, digits and the characters a key description escapes."""
    words = []
    count = 0
    while count < length:
        words.append(f"w{len(words):05d}+^%~(){{}}[]" + ("\n" if len(words) % 4 == 3 else " "))
        count += len(words[-1])
    return "".join(words)[:length]


class ReceiverClosesTest(fault_harness.FaultTestCase):
    def test_receiver_killed_mid_delivery_stops_it_types_nothing_elsewhere_and_keeps_the_text(self):
        self.write_settings("[Option]\nSendByClip=No\nAutoActive=No\nAutoDeactive=No\n")
        text = long_text(TEXT_LENGTH)
        # The witness lies below the receiver and was active before it.
        witness = self.start_xterm("witness", "80x24+380+100")
        receiver = self.start_xterm("receiver", "80x24+420+140")
        app = self.start_relaypad()
        edit_box = self.field_regions(app)[-1]
        no_target_message = self.no_target_message_pixels(app)

        # The text comes in through the clipboard while running.
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")
        owner = self.own_clipboard(text.encode())
        owner.wait_for("served")
        self.wait_until_shows_text(edit_box, "the copied text in the edit box")
        app.toggle_running()
        self.assertEqual(app.wait_for_state("停止中"), "RelayPad - [停止中]")
        owner.kill()  # from now on only RelayPad can own the clipboard

        app.set_target("receiver")
        self.desktop.key("alt+x", "shift+Return")
        harness.wait_until(receiver.content, "the first keys at the receiver")
        receiver.kill()

        box = app.wait_for_dialog("the message box")
        self.assertLess(len(receiver.content()), len(text), "the receiver closed before the end")
        self.assertEqual(self.client_pixels(box), no_target_message, "the message shown")
        self.close_message_box(app, box)

        app.open_menu("t")
        self.desktop.key("i")  # ～転送履歴をｺﾋﾟｰ(&I): the transfer history's text to the clipboard
        copied = harness.poll_for(text.encode(), self.clipboard_text)
        self.assertEqual(copied, text.encode(), "the transfer history's text")
        # Another program's text in between tells the edit box's copy from the history's.
        other = self.own_clipboard(b"another text")
        other.wait_for("served")
        app.open_menu("t")
        self.desktop.key("p")  # ～ｺﾋﾟｰ(&P): the edit box to the clipboard
        other.wait_for("cleared")
        self.assertEqual(self.clipboard_text(), text.encode(), "the edit box's text, where stray keys would go")
        self.assertEqual(witness.content(), b"", "keys typed into the witness")
        self.assertStillWorks(app)


if __name__ == "__main__":
    fault_harness.main()
