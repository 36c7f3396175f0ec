"""Window titles and a clipboard text that are not well-formed UTF-8."""

import fault_harness
import harness

# Ill-formed pieces: a stray continuation, a truncated sequence, an overlong, a surrogate, past U+10FFFF.
ILL_FORMED = b"\x80 \xe3\x81 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xff"


def sanitized(data):
    """Each ill-formed sequence as one U+FFFD, as the program cleans every text it reads."""
    return data.decode("utf-8", "replace").encode()


class InvalidUtf8Test(fault_harness.FaultTestCase):
    def test_ill_formed_titles_are_listed_and_found(self):
        windows = {
            # name: (_NET_WM_NAME, WM_NAME's type, WM_NAME, the title RelayPad reads or None when not fixed)
            "_NET_WM_NAME": (b"net " + ILL_FORMED, b"STRING", b"latin-1 fallback", b"net " + ILL_FORMED),
            "WM_NAME as UTF8_STRING": (b"", b"UTF8_STRING", b"utf8 " + ILL_FORMED, b"utf8 " + ILL_FORMED),
            "WM_NAME as COMPOUND_TEXT": (b"", b"COMPOUND_TEXT", b"ct \x1b$(\xff\x9b\x1b%G\xfe" + ILL_FORMED, None),
        }
        shown = {name: self.start_titled_window(*properties[:3]) for name, properties in windows.items()}
        # As keystrokes, so that no clipboard content is put back after a delivery.
        self.write_settings("[Option]\nSendByClip=No\n")
        app = self.start_relaypad()
        app.wait_until_active()

        self.desktop.key("alt+w", "alt+Down")  # the target list, refilled with every window's title
        harness.wait_until(app.popups, "the target list to open")
        self.desktop.key("Escape")
        harness.wait_until(lambda: not app.popups(), "the target list to close")
        app.type_into_edit_box("x")

        for name, (*_, title) in windows.items():
            if title is None:
                continue
            with self.subTest(name):
                # The title goes into the target field through the clipboard, U+FFFD and all.
                owner = self.own_clipboard(sanitized(title))
                self.desktop.activate_and_wait(app.frame())
                self.desktop.key("alt+w", "ctrl+a", "ctrl+v", "alt+x")
                owner.wait_for("served")
                app.deliver_edit_text()
                harness.wait_until(lambda: self.desktop.active_window() == shown[name].handle,
                                   f"the window titled by {name} to be activated as the target")
                self.assertEqual(app.dialogs(), [], "a message instead of the delivery")
                owner.kill()
        self.assertStillWorks(app)

    def test_ill_formed_clipboard_text_enters_history_and_edit_box_sanitized(self):
        text = b"copied " + ILL_FORMED + b" end"
        app = self.start_relaypad()
        fields = self.field_regions(app)
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")
        owner = self.own_clipboard(text)
        owner.wait_for("served")
        self.wait_until_shows_text(fields[-1], "the copied text in the edit box")

        app.open_menu("t")
        self.desktop.key("o")  # ～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O): the clipboard history's text to the clipboard
        owner.wait_for("cleared")
        self.assertEqual(harness.poll_for(sanitized(text), self.clipboard_text), sanitized(text), "history")

        app.toggle_running()
        self.assertEqual(app.wait_for_state("停止中"), "RelayPad - [停止中]")
        other = self.own_clipboard(b"another text")
        other.wait_for("served")
        app.open_menu("t")
        self.desktop.key("p")  # ～ｺﾋﾟｰ(&P): the edit box to the clipboard
        other.wait_for("cleared")
        self.assertEqual(harness.poll_for(sanitized(text), self.clipboard_text), sanitized(text), "edit box")
        self.assertStillWorks(app)


if __name__ == "__main__":
    fault_harness.main()
