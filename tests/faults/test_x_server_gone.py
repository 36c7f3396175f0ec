"""The X server going away under a running RelayPad."""

import os
import signal
import tempfile

import fault_harness
import harness

RUNS = 3  # the connections notice the loss in a different order each time
EXIT_SECONDS = 5
OWN_NOTICE = "relaypad: the connection to the X server was lost"
# Qt's notice when its own connection is the first to see the loss, as in a modal loop; it then ends the process.
QT_NOTICE = "The X11 connection broke (error 1). Did the X11 server die?"


class XServerGoneTest(harness.RelayPadTestCase):
    def start_desktop(self):
        """A desktop of this run's own, in place of the class's: the run ends its X server."""
        self.desktop = harness.Desktop(tempfile.mkdtemp(dir=self.scratch, prefix="desktop-"))
        self.addCleanup(self.desktop.stop)
        self.desktop.start()
        fault_harness.wait_for_window_manager(self.desktop)

    def test_relaypad_ends_at_once_with_one_line_and_the_settings_written_whatever_it_was_doing(self):
        states = fault_harness.WAITING_STATES
        ways = {"killed": signal.SIGKILL, "terminated": signal.SIGTERM}
        for (state, enter), (way, sig) in [(state, way) for state in states.items() for way in ways.items()]:
            for run in range(RUNS):
                with self.subTest(state=state, server=way, run=run):
                    self.start_desktop()
                    # An option other than its default, and no position yet: what is written shows.
                    self.write_settings("[Option]\nHistoryNo=5\n")
                    app = self.start_relaypad()
                    app.wait_until_active()
                    outer = app.outer_geometry()
                    enter(app)

                    os.kill(self.desktop.server_pid(), sig)
                    returncode = app.wait_for_exit(EXIT_SECONDS)
                    lines = app.stderr().splitlines()
                    self.assertGreater(returncode, 0, f"exit status (negative: a signal); stderr: {lines}")
                    self.assertTrue(lines, "no notice of the loss")
                    self.assertLessEqual(set(lines), {OWN_NOTICE, QT_NOTICE}, "other output")
                    self.assertEqual(len(set(lines)), len(lines), f"a notice twice: {lines}")
                    # What the shutdown would have written, as last seen.
                    sections = self.read_settings()
                    self.assertStoredOptions(sections, {"HistoryNo": " 5", "ViewClip": "Yes"})
                    self.assertMainPosMatches(sections.get("Window", {}).get("MainPos", ""), outer)


if __name__ == "__main__":
    fault_harness.main()
