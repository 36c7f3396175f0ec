"""The harness itself, checked against xterm: when these fail, the desktop is at fault, not RelayPad."""

import os
import subprocess

import harness


class DesktopTest(harness.RelayPadTestCase):
    def start_xterm(self, title, output_path):
        xterm = harness.spawn(["xterm", "-geometry", "40x10+100+150", "-T", title, "-e", "sh", "-c",
                               f"stty -icanon; cat > '{output_path}'"],
                              env=self.desktop.environment(HOME=self.home), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.addCleanup(harness._kill_group, xterm)
        window = harness.wait_until(lambda: self.desktop.framed_client(xterm.pid, title), "xterm's window")
        return xterm, window

    def test_finds_names_places_types_into_and_closes_a_window(self):
        output_path = os.path.join(self.scratch, "typed.txt")
        # A Japanese title makes xterm set only WM_NAME, as compound text.
        xterm, window = self.start_xterm("試験 ターミナル", output_path)

        self.assertEqual(self.desktop.window_title(window), "試験 ターミナル")
        # -geometry +100+150 places the frame's outer corner (north-west gravity).
        left, top, width, height = self.desktop.outer_geometry(window)
        self.assertEqual((left, top), (100, 150))
        self.assertGreater(width, 0)
        self.assertGreater(height, 0)

        harness.wait_until(lambda: self.desktop.active_window() == window, "xterm to be active")
        self.desktop.key("a", "shift+b", "c")
        harness.wait_until(lambda: os.path.exists(output_path) and open(output_path).read() == "aBc",
                           "the typed keys to arrive")

        self.desktop.close_window(window)
        self.assertIsNotNone(xterm.wait(harness.TIMEOUT_SECONDS))
        harness.wait_until(lambda: window not in self.desktop.client_windows(), "the window to be unmanaged")


if __name__ == "__main__":
    harness.main()
