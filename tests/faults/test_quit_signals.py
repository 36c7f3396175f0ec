"""SIGTERM, SIGHUP and SIGINT (a logout, the service manager, a closed terminal) end RelayPad as closing its frame
does: whatever it was doing, the settings are written, a delivery is stopped with the keyboard map and the
clipboard put back, and the process ends normally."""

import os
import signal
import subprocess

import fault_harness
import harness

SIGNALS = {"SIGTERM": signal.SIGTERM, "SIGHUP": signal.SIGHUP, "SIGINT": signal.SIGINT}
FLAG = {True: "Yes", False: "No"}
# Characters none of which is on the keyboard: every batch of them rebinds the spare keys.
LONG_JAPANESE = "".join(chr(0x4E00 + i) for i in range(3000))


class QuitSignalsTest(fault_harness.FaultTestCase):
    def start(self, send_by_clip=False):
        """RelayPad with the mouse switching off and an option that differs from its default, so that a written
        file shows."""
        self.write_settings(f"[Option]\nSendByClip={FLAG[send_by_clip]}\nAutoActive=No\nAutoDeactive=No\n"
                            "HistoryNo=5\n")
        app = self.start_relaypad()
        app.wait_until_active()
        return app

    def assertEndedAsByClosingTheFrame(self, app, sig, send_by_clip=False):
        outer = app.outer_geometry()
        os.kill(app.pid, sig)
        self.assertExitedNormally(app.wait_for_exit(), app)
        sections = self.read_settings()
        self.assertStoredOptions(sections, {"SendByClip": FLAG[send_by_clip], "HistoryNo": " 5",
                                            "ViewClip": "Yes"})
        self.assertMainPosMatches(sections.get("Window", {}).get("MainPos", ""), outer)

    def keymap(self):
        return subprocess.run(["xkbcomp", self.desktop.environment()["DISPLAY"], "-"], env=self.desktop.environment(),
                              capture_output=True, check=True, timeout=harness.TIMEOUT_SECONDS).stdout

    def test_a_signal_at_rest_or_in_a_menu_message_box_or_dialog_writes_the_settings(self):
        def open_option_dialog(app):
            app.open_menu("o")
            self.desktop.key("a")  # 動作(&A)...
            app.wait_for_dialog("the action options dialog")

        for state, enter in {**fault_harness.WAITING_STATES, "option dialog open": open_option_dialog}.items():
            for name, sig in SIGNALS.items():
                with self.subTest(state=state, signal=name):
                    if os.path.exists(self.settings_path):
                        os.remove(self.settings_path)
                    app = self.start()
                    enter(app)
                    self.assertEndedAsByClosingTheFrame(app, sig)

    def test_a_hangup_ignored_from_the_start_stays_ignored(self):
        # As `nohup relaypad &` leaves it: the user asked it to outlive the terminal.
        app = self.start_relaypad(command_prefix=("nohup",))
        app.wait_until_active()
        os.kill(app.pid, signal.SIGHUP)
        self.assertTrue(harness.holds_for(lambda: app.process.poll() is None, 0.5), "ended by the hangup")
        self.assertStillWorks(app)

    def test_a_signal_during_a_keystroke_delivery_stops_it_and_puts_the_keyboard_map_back(self):
        app = self.start()
        receiver = self.start_xterm("xterm receiver")
        self.load_edit_text(app, LONG_JAPANESE, receiver)
        keymap = self.keymap()

        app.deliver_edit_text()
        harness.wait_until(receiver.content, "the first keys to arrive")
        self.assertEndedAsByClosingTheFrame(app, signal.SIGTERM)

        received = receiver.content()
        self.assertLess(len(received), len(LONG_JAPANESE.encode()), "the delivery was not stopped")
        self.assertTrue(LONG_JAPANESE.encode().startswith(received), "keys typed wrong")
        self.assertEqual(self.keymap(), keymap, "the keyboard map after the end")

    def test_a_signal_during_a_paste_delivery_does_not_leave_the_text_on_the_clipboard(self):
        # A receiver that never fetches the paste: RelayPad waits for it, owning the clipboard, when the signal
        # comes. The earlier owner ends when RelayPad takes the clipboard over, as most owners do not.
        target = self.start_titled_window(b"no paste here", b"UTF8_STRING", b"no paste here")
        app = self.start(send_by_clip=True)
        app.set_target("no paste here")
        app.type_into_edit_box("pasted text")
        owner = self.own_clipboard(b"the user's own text")

        app.deliver_edit_text()
        owner.wait_for("cleared")
        self.assertEndedAsByClosingTheFrame(app, signal.SIGTERM, send_by_clip=True)
        # RelayPad put the earlier text back and served it; with no clipboard manager to hand it to, it ends
        # with the process, but the delivery's text never stays behind.
        self.assertNotEqual(self.clipboard_text(), b"pasted text")
        target.kill()


if __name__ == "__main__":
    fault_harness.main()
