"""Deliveries as keystrokes into Wine's notepad: ASCII, the ten special characters, line breaks, Japanese."""

import harness

# Notepad receives each text as it is (line breaks as Enter, which it stores as CR LF).
TEXTS = (
    ("ASCII", "Hello, notepad 123 ?!"),
    ("special characters", "+^%~(){}[]"),
    ("line breaks", "one\r\ntwo\r\n\r\nthree"),
    ("Japanese", "転送テスト、ｶﾀｶﾅと漢字かな＜＞"),
    # More than one piece of keys.
    ("long", "長い文 long text " * 20),
)


class KeystrokeDeliveryTest(harness.WineTestCase):
    options = {"SendByClip": "No"}

    def test_texts_arrive_in_notepad_as_they_are(self):
        for name, text in TEXTS:
            with self.subTest(name):
                self.deliver_edit_text(text)
                self.wait_for_notepad_text(text)
                self.assertEqual(self.edit_text(), text, "a copy keeps the edit text")
                self.assertEqual(self.foreground(), self.notepad, "the target was activated")


if __name__ == "__main__":
    harness.main()
