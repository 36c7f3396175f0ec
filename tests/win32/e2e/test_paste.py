"""Deliveries as one paste into Wine's notepad, and the clipboard as it was afterwards."""

import harness
from test_keystrokes import TEXTS


class PasteDeliveryTest(harness.WineTestCase):
    options = {"SendByClip": "Yes"}

    def test_texts_arrive_in_one_paste_and_the_clipboard_comes_back(self):
        for name, text in TEXTS:
            with self.subTest(name):
                earlier = f"copied before the {name} paste"
                self.probe("clip-set", earlier)
                self.deliver_edit_text(text)
                self.wait_for_notepad_text(text)
                harness.wait_until(lambda: self.probe.one("clip-get") == earlier, "the clipboard's earlier text")
                # What is back is the earlier content itself, not RelayPad's temporary text with its marks.
                self.assertNotIn("ExcludeClipboardContentFromMonitorProcessing", self.probe("clip-formats"))


if __name__ == "__main__":
    harness.main()
