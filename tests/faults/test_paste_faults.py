"""Deliveries through the clipboard against misbehaving peers: a receiver stopped in the middle of the paste, and
clipboard owners whose content takes long to save (many formats, large ones, slow answers)."""

import os
import signal
import threading

import fault_harness
import harness

EARLIER = b"the user's earlier clipboard, maybe private"
PASTED = "the text pasted into the receiver"
STOPPED_SECONDS = 3.0


class PasteFaultTest(fault_harness.FaultTestCase):
    def start_paste_delivery(self, start_receiver):
        """RelayPad delivering by paste, the receiver as its target with PASTED in the edit box."""
        self.write_settings("[Option]\nSendByClip=Yes\nAutoActive=No\nAutoDeactive=No\n")
        app = self.start_relaypad()
        app.frame()
        receiver = start_receiver("receiver")
        self.load_edit_text(app, PASTED, receiver)
        return app, receiver

    def test_receiver_stopped_during_the_paste_gets_the_text_or_nothing_and_a_message(self):
        app, receiver = self.start_paste_delivery(self.start_qt_receiver)
        before = receiver.content()
        self.own_clipboard(EARLIER).wait_for("served")

        os.kill(receiver.process.pid, signal.SIGSTOP)
        waking = threading.Timer(STOPPED_SECONDS, os.kill, (receiver.process.pid, signal.SIGCONT))
        self.addCleanup(waking.cancel)
        self.addCleanup(os.kill, receiver.process.pid, signal.SIGCONT)
        waking.start()
        app.deliver_edit_text()

        expected = before + PASTED.encode()

        def outcome():
            if EARLIER in receiver.content():
                return "the earlier clipboard pasted"
            return "pasted" if receiver.content() == expected else "reported" if app.dialogs() else None
        outcome = harness.wait_until(outcome, "the text at the receiver or a message")
        self.assertNotEqual(outcome, "the earlier clipboard pasted")
        waking.join()
        # Whatever the receiver does once awake, it never gets the earlier clipboard.
        self.assertTrue(harness.holds_for(lambda: EARLIER not in receiver.content(), 2.0),
                        f"the receiver holds {receiver.content()!r}")
        if outcome == "pasted":
            self.assertEqual(receiver.content(), expected)
            self.assertEqual(app.dialogs(), [], "a message although the text arrived")
        else:
            self.assertIn(receiver.content(), (before, expected), "the receiver holds part of the text")
            self.close_message_box(app, app.wait_for_dialog("the message box"))
        self.assertEqual(harness.poll_for(EARLIER, self.clipboard_text), EARLIER, "the clipboard afterwards")
        self.assertStillWorks(app)

    def test_paste_over_content_that_is_slow_to_save_arrives_and_the_window_answers(self):
        owners = {
            "40 formats of 15 MB": ("formats", 40, 15 * 1024 * 1024),
            "100,000 formats listed": ("many-formats", 50000),
            "an owner answering every format in 1.9 s": ("slow-formats", 20, 1900),
        }
        for name, mode in owners.items():
            with self.subTest(name):
                self.check_paste_over(mode)

    def check_paste_over(self, owner_mode):
        # xterm: a Qt receiver would itself ask such an owner what it offers, as its paste menu item does.
        app, receiver = self.start_paste_delivery(self.start_xterm)
        owner = None
        try:
            expected = receiver.content() + PASTED.encode()
            owner = self.own_clipboard(EARLIER, *owner_mode)
            owner.wait_for("served")

            app.deliver_edit_text()
            # The harness's usual wait: a save left unbounded held the window 9 to 38 s, and the note of the
            # formats left out below tells that the bound was applied, which no timing under load can.
            harness.wait_until(lambda: receiver.content() == expected, "the paste at the receiver")
            self.desktop.activate(app.frame())
            harness.wait_until(lambda: self.desktop.active_window() == app.frame(), "RelayPad to be active")
            self.desktop.key("alt+e")
            harness.wait_until(app.menu_open, "RelayPad's menu to open")
            self.desktop.key("Escape")
            self.assertEqual(harness.poll_for(EARLIER, self.clipboard_text), EARLIER, "the clipboard's text")
            harness.wait_until(lambda: "not saved" in app.stderr(), "a note of the formats left out")
            self.assertStillWorks(app)
        finally:
            # Nothing of one case may linger into the next.
            for program in (app, receiver, owner):
                if program is not None:
                    program.kill()

if __name__ == "__main__":
    fault_harness.main()
