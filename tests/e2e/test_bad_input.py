"""What users and other programs can do wrong: a target title that names no window, a receiver that closes in the
middle of a delivery, a receiver that never asks for a paste, a 10 MB clipboard text, a clipboard without text,
a title and a clipboard text that are not UTF-8, a right click while a dialog is open. Each gives its message or
its documented outcome; RelayPad keeps answering, nothing is typed elsewhere and nothing is lost."""

import subprocess

import harness

NOTHING_HAPPENS_SECONDS = 0.5
PNG_BYTES = b"\x89PNG\r\n\x1a\n not a text"


def lines_of_text(size):
    """size characters of numbered ASCII lines."""
    return "".join(f"line {number:06d} of a long text to type\n" for number in range(size // 32 + 1))[:size]


class BadInputTest(harness.RelayPadTestCase):
    def start(self, **options):
        settings = {"SendByClip": "No", "TransWnd": "No", "AutoActive": "No", "AutoDeactive": "No", **options}
        self.write_settings("[Option]\n" + "".join(f"{key}={value}\n" for key, value in settings.items()))
        app = self.start_relaypad()
        self.desktop.activate_and_wait(app.frame())
        return app

    def message_box_image(self, app):
        """Waits for the message box, takes its picture and closes it with its OK."""
        box = app.wait_for_dialog("a message box")
        self.assertIn("_NET_WM_STATE_MODAL", self.desktop.window_state(box))
        image = self.desktop.image(*self.desktop.client_geometry(box))
        self.desktop.key("Return")
        harness.wait_until(lambda: box not in self.desktop.client_windows(), "the message box to close")
        return image

    def no_target_message(self, app):
        """The picture of "転送対象ウィンドウが存在しません．" as this desktop shows it."""
        app.set_target("no window has this title")
        app.deliver_edit_text()
        return self.message_box_image(app)

    def copy_edit_text_to_clipboard(self, app):
        self.desktop.activate_and_wait(app.frame())
        app.open_menu("t")
        self.desktop.key("p")  # ～ｺﾋﾟｰ(&P)

    def test_a_target_title_that_names_no_window_shows_the_message_and_types_nothing(self):
        app = self.start()
        witness = self.start_xterm("witness")
        self.desktop.activate_and_wait(app.frame())
        app.type_into_edit_box("abc")
        images = set()
        for name, title in (("empty", ""), ("of no window", "no such window"), ("in other case", "Witness")):
            with self.subTest(title=name):
                self.desktop.activate_and_wait(app.frame())
                app.set_target(title)
                app.deliver_edit_text()
                images.add(self.message_box_image(app))
                self.assertEqual(witness.content(), b"", "keys typed into the witness")
        self.assertEqual(len(images), 1, "one message for the three")
        self.exit_normally(app)

    def test_a_receiver_closing_mid_delivery_stops_it_and_the_moved_text_stays_in_the_history(self):
        app = self.start()
        no_target_message = self.no_target_message(app)
        # The witness lies under the receiver, and so does the pointer: keys going astray once the receiver has
        # gone (to the window under the pointer, or the one that gets the focus) would reach it.
        witness = self.start_xterm("witness", "80x24+420+100")
        receiver = self.start_xterm("receiver", "80x24+420+100")
        self.desktop.move_pointer(700, 300)
        text = lines_of_text(20000)
        self.load_edit_text(app, text, receiver)

        app.command("t", 0)  # ｳｨﾝﾄﾞｳに移動(&M): the text leaves the edit box
        harness.wait_until(lambda: receiver.content() != b"", "the first keys at the receiver")
        receiver.kill()

        self.assertEqual(self.message_box_image(app), no_target_message, "the message shown")
        self.assertLess(len(receiver.content()), len(text), "the receiver closed before the end")
        self.assertEqual(witness.content(), b"", "keys typed into the witness")
        self.copy_edit_text_to_clipboard(app)  # no stray keys reached the emptied edit box either
        self.assertEqual(harness.poll_for(b"", self.desktop.read_selection), b"", "the edit box")
        # The transfer history holds the moved text below the empty one just copied.
        self.desktop.key("alt+r", "Down", "Return")  # Enter recalls the entry into the edit box
        self.copy_edit_text_to_clipboard(app)
        self.assertEqual(harness.poll_for(text.encode(), self.desktop.read_selection), text.encode(),
                         "the moved text, recalled from the transfer history")
        self.exit_normally(app)

    def test_a_paste_into_a_window_that_never_asks_for_it_restores_the_clipboard(self):
        app = self.start(SendByClip="Yes")
        never_pastes = harness.spawn(["xmessage", "-title", "never pastes", "no text field here"],
                                     env=self.desktop.environment(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.addCleanup(harness._kill_group, never_pastes)
        # Found by its title: xmessage does not name its process (_NET_WM_PID).
        window = harness.wait_until(lambda: next((window for window in self.desktop.client_windows()
                                                  if self.desktop.window_title(window) == "never pastes"), None),
                                    "the xmessage window")
        owner = self.copy(b"the user's text")
        primary = self.desktop.read_selection(selection="primary")
        self.desktop.activate_and_wait(app.frame())
        app.set_target("never pastes")
        app.type_into_edit_box("temporary")

        app.deliver_edit_text()

        harness.wait_until(lambda: self.desktop.active_window() == window, "the window to be activated")
        owner.wait(harness.TIMEOUT_SECONDS)  # xclip has lost the clipboard to RelayPad's temporary text
        self.assertEqual(harness.poll_for(b"the user's text", self.desktop.read_selection), b"the user's text",
                         "the clipboard once RelayPad gave up waiting")
        self.assertEqual(self.desktop.read_selection(selection="primary"), primary, "PRIMARY")
        self.message_box_image(app)  # the paste that did not arrive is reported
        self.exit_normally(app)

    def test_a_ten_megabyte_clipboard_text_enters_the_history_whole(self):
        app = self.start()
        text = lines_of_text(10 * 1024 * 1024).encode()
        self.copy_while_stopped(app, text)

        self.desktop.activate_and_wait(app.frame())
        app.open_menu("t")
        self.desktop.key("o")  # ～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O): RelayPad's own copy of it goes on the clipboard
        harness.wait_until(lambda: self.desktop.read_selection() == text, "the text back from the history", 60)
        self.exit_normally(app)

    def test_a_clipboard_without_text_reads_as_the_empty_text(self):
        app = self.start(ClrText="No")
        reader = self.start_xterm("reader")
        self.desktop.activate_and_wait(app.frame())
        app.set_target("reader")
        app.type_into_edit_box("keep")
        self.copy_while_stopped(app, b"abc")
        self.copy_while_stopped(app, PNG_BYTES, "image/png")
        self.desktop.activate_and_wait(app.frame())
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")
        for data, target in ((b"def", None), (PNG_BYTES + b"2", "image/png")):
            self.desktop.activate_and_wait(reader.window)
            self.copy(data, target)
            harness.wait_until(lambda: self.desktop.active_window() == app.frame(), "RelayPad to take the copy")
        app.toggle_running()

        self.assertEditText(app, reader, "keepdef")
        self.assertClipHistory(app, reader, ["", "def", "abc"])
        self.exit_normally(app)

    def test_a_title_that_is_not_utf8_is_listed_chosen_and_found(self):
        app = self.start()
        receiver = self.start_xterm("placeholder")
        # Last in the target list however it sorts: after RelayPad's own title.
        self.desktop.set_raw_title(receiver.window, b"zz ill-formed \xff\xfe title")
        self.desktop.activate_and_wait(app.frame())
        app.type_into_edit_box("hello")
        self.desktop.key("alt+w", "alt+Down")  # the target list, refilled with every title
        harness.wait_until(app.popups, "the target list to open")
        self.desktop.key("End", "Return")
        harness.wait_until(lambda: not app.popups(), "the target list to close")

        app.deliver_edit_text()

        self.assertEqual(receiver.wait_for(b"hello"), b"hello")
        self.exit_normally(app)

    def test_a_clipboard_text_that_is_not_utf8_is_taken_with_replacement_characters(self):
        app = self.start()
        reader = self.start_xterm("reader")
        self.desktop.activate_and_wait(app.frame())
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")
        self.desktop.activate_and_wait(reader.window)
        self.copy(b"ab\xffcd", "UTF8_STRING")
        harness.wait_until(lambda: self.desktop.active_window() == app.frame(), "RelayPad to take the copy")
        app.toggle_running()
        app.set_target("reader")

        app.deliver_edit_text()

        self.assertEqual(reader.wait_for("ab\ufffdcd".encode()), "ab\ufffdcd".encode())
        self.exit_normally(app)

    def test_a_right_click_while_a_dialog_is_open_opens_no_popup(self):
        app = self.start()
        left, top, width, height = app.field_rects()[-1]
        below_the_dialog = (left + 30, top + height - 5)  # the edit box's lowest part shows under the dialog
        app.open_menu("o")
        self.desktop.key("a")  # 動作(&A)...
        dialog = app.wait_for_dialog("動作オプション")

        self.desktop.click(3, *below_the_dialog)
        self.assertTrue(harness.holds_for(lambda: not app.popups(), NOTHING_HAPPENS_SECONDS), "no popup menu")
        self.assertIn(dialog, self.desktop.client_windows())
        self.desktop.activate_and_wait(dialog)
        self.desktop.key("Escape")  # ｷｬﾝｾﾙ
        harness.wait_until(lambda: dialog not in self.desktop.client_windows(), "the dialog to close")
        # The same click with the dialog closed opens the edit box's menu.
        self.desktop.activate_and_wait(app.frame())
        self.desktop.click(3, *below_the_dialog)
        harness.wait_until(app.popups, "the edit box's menu")
        self.desktop.key("Escape")
        self.exit_normally(app)


if __name__ == "__main__":
    harness.main()
