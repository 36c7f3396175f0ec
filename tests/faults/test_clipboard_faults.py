"""Clipboard owners that die or stall in the middle of a transfer, a 10 MB clipboard text, and password hints that
are listed but not given."""

import fault_harness
import harness

INCR_CHUNK = 64 * 1024
TEXT_TARGETS = ("UTF8_STRING", "text/plain;charset=utf-8", "COMPOUND_TEXT", "STRING", "TEXT")
# Well beyond RelayPad's wait for any one answer of an owner.
LONGER_THAN_AN_ANSWER_WAIT = 4.0


def lines_of_text(size):
    """size bytes of numbered ASCII lines."""
    line_count = size // 64 + 1
    return b"".join(b"line %08d of a large clipboard text, copied while running ....\n" % i
                    for i in range(line_count))[:size]


class ClipboardFaultTest(fault_harness.FaultTestCase):
    def copy_and_wait_until_recorded(self, app, clip_history, text):
        """Another program copies the text; returns once the clipboard history shows it, with its owner."""
        owner = self.own_clipboard(text)
        owner.wait_for("served")
        self.wait_until_shows_text(clip_history, "the copied text in the clipboard history")
        return owner

    def test_owner_that_dies_or_stalls_mid_transfer_leaves_relaypad_working(self):
        ways_to_break_off = {
            "owner exits": ("exit-after-chunks", 2),
            "owner stops answering": ("stall-after-chunks", 2),
            "owner killed": ("stall-after-chunks", 2),
        }
        text = lines_of_text(16 * INCR_CHUNK)
        for way, mode in ways_to_break_off.items():
            with self.subTest(way):
                app = self.start_relaypad()
                clip_history = self.field_regions(app)[2]
                self.copy_and_wait_until_recorded(app, clip_history, b"copied before the fault")
                owner = self.own_clipboard(text, *mode)
                owner.wait_for("chunk", count=mode[1])
                if way == "owner killed":
                    owner.kill()

                # The main thread answers at once, whatever the clipboard's thread is waiting for.
                app.open_menu("e")
                self.desktop.key("Escape")
                # RelayPad gives the transfer up by itself and takes the clipboard for one without text.
                harness.wait_until(lambda: not self.shows_text(clip_history),
                                   "an empty entry at the top of the clipboard history")

                marker = b"copied after the fault"
                owner = self.copy_and_wait_until_recorded(app, clip_history, marker)
                app.open_menu("t")
                self.desktop.key("o")  # ～ｸﾘｯﾌﾟﾎﾞｰﾄﾞ履歴をｺﾋﾟｰ(&O): the history's text back to the clipboard
                owner.wait_for("cleared")  # RelayPad took the clipboard
                self.assertEqual(harness.poll_for(marker, self.clipboard_text), marker)
                self.assertStillWorks(app)

    def test_ten_megabyte_text_copied_while_running_is_taken_or_refused(self):
        text = lines_of_text(10 * 1024 * 1024)
        app = self.start_relaypad()
        edit_box = self.field_regions(app)[-1]
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")

        owner = self.own_clipboard(text)
        owner.wait_for("served", timeout=60)
        def outcome():
            if app.dialogs():
                return "refused"
            return "inserted" if self.shows_text(edit_box) else None
        outcome = harness.wait_until(outcome, "the text in the edit box or the message", timeout=120)
        if outcome == "refused":
            self.close_message_box(app, app.wait_for_dialog("the message box"))
        else:
            owner.kill()  # from now on only RelayPad can own the clipboard
            app.open_menu("t")
            self.desktop.key("p")  # ～ｺﾋﾟｰ(&P): the edit box to the clipboard
            copied = harness.wait_until(self.clipboard_text, "the edit box's text on the clipboard", timeout=60)
            # Not assertEqual: its report of a difference would print megabytes.
            self.assertTrue(copied == text, f"the edit box holds {len(copied)} of the {len(text)} bytes copied")
        self.assertStillWorks(app)

    def test_a_password_hint_listed_but_refused_or_late_keeps_the_text_out_of_the_history(self):
        # The reader is typed in as the target: the automatic choice (TransWnd) takes whichever window RelayPad
        # happened to see active before it, and none at all when its frame was active at its first look.
        self.write_settings("[Option]\nClipHistoryNo=32\nAutoActive=No\nAutoDeactive=No\nTransWnd=No\n")
        reader = self.start_xterm("reader")
        app = self.start_relaypad()
        self.desktop.activate_and_wait(app.frame())
        app.set_target("reader")
        clip_history = self.field_regions(app)[2]
        self.copy_and_wait_until_recorded(app, clip_history, b"copied before")
        recorded = ["copied before"]
        for target in TEXT_TARGETS:
            for mode in ("hint-refused", "hint-late"):
                with self.subTest(target=target, mode=mode):
                    shown = app.field_image(clip_history)
                    # A password of its own each time: a repeated text would only move to the top.
                    owner = self.own_clipboard(f"secret password {len(recorded)}".encode(), mode, target)
                    owner.wait_for("hint")
                    self.assertTrue(harness.holds_for(lambda: app.field_image(clip_history) == shown,
                                                      LONGER_THAN_AN_ANSWER_WAIT),
                                    "the clipboard history showed another entry")
                    # Another text afterwards is recorded: the secret was looked at and left out.
                    marker = f"after {mode} as {target}"
                    self.own_clipboard(marker.encode())
                    harness.wait_until(lambda: app.field_image(clip_history) != shown, "the next copy recorded")
                    recorded.insert(0, marker)
        self.assertClipHistory(app, reader, recorded)
        self.assertStillWorks(app)


if __name__ == "__main__":
    fault_harness.main()
