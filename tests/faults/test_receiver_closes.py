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
    def test_receiver_killed_mid_delivery_stops_it_and_keeps_the_text_in_the_history(self):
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

        app.open_menu("e")
        self.desktop.key("h")  # 転送履歴呼び出し(&H)
        app.open_menu("t")
        self.desktop.key("p")  # ～ｺﾋﾟｰ(&P) to the clipboard
        copied = harness.poll_for(text.encode(), self.clipboard_text)
        self.assertEqual(copied, text.encode(), "the transfer history's text")
        self.assertEqual(witness.content(), b"", "keys typed into the witness")
        self.assertStillWorks(app)


if __name__ == "__main__":
    fault_harness.main()
