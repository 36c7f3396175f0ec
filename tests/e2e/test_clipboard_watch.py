"""Texts copied by other programs: the clipboard history in both states, the edit box while running, each text
noticed once, and the transfer requests "<" and "＜" copied in an active xterm."""

import harness

STOPPED, RUNNING = "停止中", "動作中"


class ClipboardWatchTest(harness.RelayPadTestCase):
    def start(self, send_by_clip=False):
        """RelayPad with the typed target "reader", an xterm, and "keep" in its edit box."""
        flag = "Yes" if send_by_clip else "No"
        self.write_settings(f"[Option]\nSendByClip={flag}\nTransWnd=No\nClrText=No\nAutoActive=No\n"
                            "AutoDeactive=No\n")
        app = self.start_relaypad()
        reader = self.start_xterm("reader")
        self.desktop.activate_and_wait(app.frame())
        app.set_target("reader")
        app.type_into_edit_box("keep")
        return app, reader

    def set_running(self, app, running):
        self.desktop.activate_and_wait(app.frame())
        app.toggle_running()
        word = RUNNING if running else STOPPED
        self.assertEqual(app.wait_for_state(word), f"RelayPad - [{word}]")

    def test_copies_while_stopped_enter_the_history_only(self):
        app, reader = self.start()
        for text in ("abc", "def", "abc"):
            self.copy_while_stopped(app, text.encode())

        self.assertEditText(app, reader, "keep")
        self.assertClipHistory(app, reader, ["abc", "def"])
        self.exit_normally(app)

    def test_copies_while_running_enter_the_edit_box_in_order_and_each_once(self):
        app, reader = self.start()
        self.set_running(app, True)
        for text, noticed in (("abc", True), ("def", True), ("def", False), ("ghi", True)):
            self.desktop.activate_and_wait(reader.window)
            self.copy(text.encode())
            if noticed:
                # RelayPad comes to the front to take the text.
                harness.wait_until(lambda: self.desktop.active_window() == app.frame(), f"RelayPad to take {text}")
        self.set_running(app, False)

        self.assertEditText(app, reader, "keepabcdefghi")
        self.assertClipHistory(app, reader, ["ghi", "def", "abc"])
        self.exit_normally(app)

    def check_transfer_request(self, request, send_by_clip):
        app, reader = self.start(send_by_clip)
        self.copy_while_stopped(app, b"earlier")
        self.set_running(app, True)
        self.desktop.activate_and_wait(reader.window)

        self.copy(request.encode())

        self.assertEqual(reader.wait_for(b"keep"), b"keep", "the edit text in the active window")
        self.assertEqual(app.wait_for_state(STOPPED), f"RelayPad - [{STOPPED}]")
        self.assertEqual(harness.poll_for(b"", self.desktop.read_selection), b"", "the clipboard")
        self.assertEditText(app, reader, "")
        # The delivered text is in the transfer history, below the "|" just delivered.
        self.desktop.activate_and_wait(app.frame())
        self.desktop.key("alt+r", "Down", "Return")  # Enter recalls the entry into the edit box
        self.assertEditText(app, reader, "keep")
        # The emptied clipboard is taken as a new text; the request never enters the history.
        self.assertClipHistory(app, reader, ["", "earlier"])
        self.exit_normally(app)

    def test_request_lt_delivers_as_keystrokes(self):
        self.check_transfer_request("<", send_by_clip=False)

    def test_request_lt_delivers_as_a_paste(self):
        self.check_transfer_request("<", send_by_clip=True)

    def test_request_full_width_lt_delivers_as_keystrokes(self):
        self.check_transfer_request("＜", send_by_clip=False)

    def test_request_full_width_lt_delivers_as_a_paste(self):
        self.check_transfer_request("＜", send_by_clip=True)


if __name__ == "__main__":
    harness.main()
