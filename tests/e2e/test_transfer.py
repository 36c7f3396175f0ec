"""Delivery into other programs' windows, as keystrokes and as a paste, into xterm and a Qt text field, checked
byte for byte; the clipboard after a paste; the upper of two windows with the target's title; keys the user holds."""

import struct
import zlib

import harness

# Each text enters the edit box as a copy in another program (LF line breaks there, CR LF in the edit box) and
# must arrive unchanged; xterm's terminal turns a typed or pasted CR into LF, the Qt field has LF.
TEXTS = {
    "ASCII": "Plain ASCII: 0123456789 abc XYZ !\"#$&'*,-./:;<=>?@\\_`|",
    "the ten special characters": "+^%~(){}[]",
    "CR LF line break": "first line\nsecond line",
    "Japanese": "日本語の文章、漢字とひらがなとカタカナ。",
    "half-width katakana": "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ ﾃｷｽﾄ",
}


def tiny_png():
    """A valid 1x1 PNG: a clipboard content with no text form."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00")) + chunk(b"IEND", b""))


class TransferTest(harness.RelayPadTestCase):
    def start(self, send_by_clip, trans_wnd=True):
        """RelayPad with the mouse switching off, so that only the tests' activations count."""
        flag = {True: "Yes", False: "No"}
        self.write_settings(f"[Option]\nSendByClip={flag[send_by_clip]}\nTransWnd={flag[trans_wnd]}\n"
                            "AutoActive=No\nAutoDeactive=No\n")
        app = self.start_relaypad()
        app.frame()
        return app

    def start_receivers(self):
        return {"xterm": self.start_xterm("xterm receiver"), "Qt field": self.start_qt_receiver("Qt receiver")}

    def check_every_text_arrives(self, send_by_clip):
        app = self.start(send_by_clip)
        for receiver_name, receiver in self.start_receivers().items():
            for text_name, text in TEXTS.items():
                with self.subTest(receiver=receiver_name, text=text_name):
                    expected = receiver.content() + text.encode()
                    self.load_edit_text(app, text, receiver)
                    app.deliver_edit_text()
                    self.assertEqual(receiver.wait_for(expected), expected)
        self.exit_normally(app)

    def test_keystrokes_arrive_byte_for_byte(self):
        self.check_every_text_arrives(send_by_clip=False)

    def test_paste_arrives_byte_for_byte(self):
        self.check_every_text_arrives(send_by_clip=True)

    def test_paste_leaves_the_clipboard_as_it_was(self):
        earlier_contents = {"a text": (b"the user's own text", None), "a picture": (tiny_png(), "image/png")}
        app = self.start(send_by_clip=True)
        for receiver_name, receiver in self.start_receivers().items():
            for content_name, (content, target) in earlier_contents.items():
                with self.subTest(receiver=receiver_name, clipboard=content_name):
                    text = f"pasted over {content_name} into the {receiver_name}"
                    expected = receiver.content() + text.encode()
                    self.load_edit_text(app, text, receiver)
                    owner = self.copy(content, target)
                    primary = self.desktop.read_selection(selection="primary")

                    app.deliver_edit_text()

                    self.assertEqual(receiver.wait_for(expected), expected)
                    owner.wait(harness.TIMEOUT_SECONDS)  # the paste took the clipboard over: RelayPad restores it
                    self.assertEqual(harness.poll_for(content, lambda: self.desktop.read_selection(target)),
                                     content, "the clipboard's content")
                    if target is not None:
                        self.assertIsNone(self.desktop.read_selection(), "a text where there was none")
                    self.assertEqual(self.desktop.read_selection(selection="primary"), primary, "PRIMARY")
        self.exit_normally(app)

    def test_the_upper_of_two_windows_with_the_target_title_receives(self):
        app = self.start(send_by_clip=False, trans_wnd=False)
        first = self.start_xterm("twin", "40x8+450+100")
        second = self.start_xterm("twin", "40x8+450+300")
        self.desktop.activate_and_wait(app.frame())
        app.set_target("twin")
        app.type_into_edit_box("abc")
        for upper, lower in ((second, first), (first, second), (second, first)):
            with self.subTest(upper=upper.window):
                expected = (upper.content() + b"abc", lower.content())
                self.desktop.raise_window(upper.window)
                harness.wait_until(lambda: self.stacked_above(upper.window, lower.window), "the raise")
                self.desktop.activate_and_wait(app.frame())

                app.deliver_edit_text()

                self.assertEqual(upper.wait_for(expected[0]), expected[0], "the upper window")
                self.assertEqual(lower.content(), expected[1], "the lower window")
        self.exit_normally(app)

    def stacked_above(self, window, other):
        stacking = self.desktop.root_property("_NET_CLIENT_LIST_STACKING") or []  # bottom to top
        return window in stacking and other in stacking and stacking.index(window) > stacking.index(other)

    # A key that is still down cannot be pressed again, so a delivery started by Shift+Enter waits until the
    # hand has let go of Enter before it types the text's own Enter presses. The hand holds the keys as long as
    # a quick press does, well below the keyboard's autorepeat delay.
    def test_line_breaks_arrive_while_the_user_still_holds_shift_enter(self):
        app = self.start(send_by_clip=False, trans_wnd=False)
        receiver = self.start_xterm("held keys")
        self.desktop.activate_and_wait(app.frame())
        app.set_target("held keys")
        self.desktop.key("alt+x", "a", "b", "Return", "c", "d")

        self.desktop.run("xdotool", "keydown", "shift", "keydown", "Return", "sleep", "0.15", "keyup", "Return",
                         "keyup", "shift")

        self.assertEqual(receiver.wait_for(b"ab\ncd", timeout=5), b"ab\ncd")


if __name__ == "__main__":
    harness.main()
