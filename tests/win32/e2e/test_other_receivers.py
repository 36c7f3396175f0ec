"""Deliveries into a program of another kind than notepad: a login form's single-line field and password box
(the probe's receiver window), and the same program while it hangs, during a delivery or after a copy."""

import harness
from test_keystrokes import TEXTS

RECEIVER_TITLE = "ログイン 受け手"


class OtherReceiverTestCase(harness.WineTestCase):
    options = {"SendByClip": "No"}

    def setUp(self):
        super().setUp()
        self.receiver = self.start_window(["wine", harness.probe_exe, "window", RECEIVER_TITLE],
                                          "RelayPadTestReceiver")
        self.addCleanup(self.probe, "kill", self.receiver)

    def deliver(self, text):
        self.set_edit_text(text)
        self.set_target(RECEIVER_TITLE)
        self.relaypad_keys("alt+t", "c")


class FieldsTest(OtherReceiverTestCase):
    def test_both_fields_take_the_texts_but_their_line_breaks(self):
        for field, keys in (("edit0", ()), ("edit1", ("tab",))):
            self.activate(self.receiver)
            self.probe("keys", *keys)
            for name, text in TEXTS:
                with self.subTest(field=field, text=name):
                    self.probe("set-edit-text", self.receiver, field, "")
                    self.deliver(text)
                    # A single-line field ignores Enter, as it does when the user types.
                    expected = text.replace("\r\n", "")
                    harness.wait_until(lambda: self.probe.one("edit-text", self.receiver, field) == expected,
                                       f"the {name} text in {field}")


class HungReceiverTest(OtherReceiverTestCase):
    def test_relaypad_does_not_wait_for_a_hung_target(self):
        text = "queued for the hung program"
        self.probe("hang", self.receiver, 60000)
        self.deliver(text)

        # Long before the program answers again, RelayPad is done: the keys wait in the program's queue (the
        # transfer history has the text), or the program could not be activated and RelayPad says so.
        def done():
            return self.probe("find", "#32770", "") or self.probe("combo-items", self.relaypad, 1)[:1] == [text]
        outcome = harness.wait_until(done, "the delivery's end")
        if outcome is not True:
            self.activate(outcome[0])
            self.probe("keys", "return")
            harness.wait_until(lambda: not self.probe("find", "#32770", ""), "the message box closed")
        self.assertEqual(self.edit_text(), text, "a copy keeps the edit text")
        self.assertEqual(self.notepad_text(), "", "nothing went to another window")

    def test_a_hung_programs_copy_leaves_relaypad_working(self):
        # Its text is to be rendered when fetched, which it cannot do while it hangs.
        self.probe("copy-and-hang", self.receiver, 60000)
        self.relaypad_keys("=still typed")
        harness.wait_until(lambda: self.edit_text() == "still typed", "RelayPad taking keys")
        self.assertEqual(self.probe("combo-items", self.relaypad, 2), [], "no copy seen yet")


if __name__ == "__main__":
    harness.main()
