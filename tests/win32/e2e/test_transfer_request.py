"""A request character copied in notepad delivers RelayPad's edit text into notepad."""

import harness


class TransferRequestTest(harness.WineTestCase):
    options = {"SendByClip": "No"}

    def request_from_notepad(self, character):
        """The user types the request character into notepad, selects it and copies it."""
        self.activate(self.notepad)
        self.probe("keys", "=" + character, "ctrl+a", "ctrl+c")

    def test_the_edit_text_goes_into_the_active_window(self):
        for character in ("<", "＜"):
            with self.subTest(character):
                self.probe("set-edit-text", self.notepad, "first", "")
                self.set_edit_text("requested text\r\n二行目")
                self.request_from_notepad(character)
                # Typed over the selected request character.
                self.wait_for_notepad_text("requested text\r\n二行目")
                harness.wait_until(lambda: self.edit_text() == "", "the edit text moved out of RelayPad")
                harness.wait_until(lambda: self.probe.one("clip-get") == "", "the request character removed")
                self.assertEqual(self.probe.one("title", self.relaypad), harness.STOPPED_TITLE)

    def test_other_copies_are_no_requests(self):
        self.set_edit_text("stays")
        self.probe("set-edit-text", self.notepad, "first", "")
        self.activate(self.notepad)
        self.probe("keys", "=<<", "ctrl+a", "ctrl+c")
        # The copy enters the clipboard history, RelayPad's third drop-down field, and nothing is delivered.
        harness.wait_until(lambda: self.probe("combo-items", self.relaypad, 2)[:1] == ["<<"],
                           "the copy in the clipboard history")
        self.assertEqual(self.notepad_text(), "<<")
        self.assertEqual(self.edit_text(), "stays")


if __name__ == "__main__":
    harness.main()
