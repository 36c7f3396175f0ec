"""RelayPad killed while it writes the settings file at exit, at many moments of the writing."""

import ctypes
import os
import random
import select
import signal
import struct
import time

import fault_harness
import harness

KILLS = 40
# Every value differs from the one written back, and some keys are missing, so each moment shows in the file.
OLD_SETTINGS = ("; kept by hand\n[Window]\nMainPos=1500 1500 6000 5000\n"
                "[Option]\nTop=yes\nViewToolBar=no\nHistoryNo=5\nClipHistoryNo=20\n")

_IN_NONBLOCK_CLOEXEC = 0o4000 | 0o2000000
_IN_CLOSE_WRITE, _IN_MOVED_TO, _IN_CREATE = 0x8, 0x80, 0x100
_EVENT_HEADER = struct.Struct("iIII")


class FolderEvents:
    """Files created, written and renamed into a folder, as inotify reports them."""

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(_IN_NONBLOCK_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(),
                                                  _IN_CREATE | _IN_CLOSE_WRITE | _IN_MOVED_TO) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def wait_for(self, count, deadline):
        """Returns once count events have come, or at the deadline; the number that came."""
        seen = 0
        while seen < count:
            if not select.select([self.fd], [], [], max(0, deadline - time.monotonic()))[0]:
                break
            data = os.read(self.fd, 65536)
            while data:
                length = _EVENT_HEADER.unpack_from(data)[3]
                data = data[_EVENT_HEADER.size + length:]
                seen += 1
        return seen

    def close(self):
        os.close(self.fd)


class SettingsKillTest(fault_harness.FaultTestCase):
    def exit_and_kill_after(self, events_before_kill=None):
        """Starts RelayPad, exits through the menu and kills it after that many file events in the settings
        folder (None: lets it end); the number of events seen."""
        app = self.start_relaypad()
        self.assertEqual(app.title(), "RelayPad - [停止中]", f"start beside {os.listdir(self.folder)}")
        events = FolderEvents(self.folder)
        try:
            app.open_menu("e")
            self.desktop.key("x")
            if events_before_kill is None:
                self.assertExitedNormally(app.wait_for_exit(), app)
                return events.wait_for(1 << 30, time.monotonic())
            seen = events.wait_for(events_before_kill, time.monotonic() + harness.TIMEOUT_SECONDS)
            os.kill(app.pid, signal.SIGKILL)
            app.wait_for_exit()
            return seen
        finally:
            events.close()

    def assertOldOrNewWhole(self, old, new, context):
        data = self.read_settings_bytes()
        lines = data.decode("utf-8").splitlines()  # never a torn multi-byte character either
        self.assertTrue(lines, f"an empty settings file ({context})")
        torn = [line for line in lines if line not in old.splitlines() and line not in new.splitlines()]
        self.assertEqual(torn, [], f"lines of neither file ({context})")
        sections = harness.parse_settings(data)
        old_sections, new_sections = harness.parse_settings(old.encode()), harness.parse_settings(new.encode())
        for section, keys in new_sections.items():
            for key, value in keys.items():
                stored = sections.get(section, {}).get(key)
                self.assertIn(stored, {old_sections.get(section, {}).get(key), value}, f"{key} ({context})")

    def test_settings_file_is_the_old_or_the_new_one_whatever_the_moment_of_the_kill(self):
        self.folder = os.path.dirname(self.settings_path)
        self.write_settings(OLD_SETTINGS)
        events_of_a_whole_write = self.exit_and_kill_after()
        new = self.read_settings_bytes().decode()
        self.assertNotEqual(new, OLD_SETTINGS)
        self.assertGreater(events_of_a_whole_write, 0)

        seed = random.randrange(1 << 32)
        moments = random.Random(seed)
        for kill in range(KILLS):
            self.write_settings(OLD_SETTINGS)
            events = moments.randint(1, events_of_a_whole_write)
            context = f"kill {kill} after {events} of {events_of_a_whole_write} file events, seed {seed}"
            with self.subTest(context):
                self.exit_and_kill_after(events)
                self.assertOldOrNewWhole(OLD_SETTINGS, new, context)

        # Whatever the kills left beside the file, a later run reads it and writes it whole.
        self.write_settings(OLD_SETTINGS)
        app = self.start_relaypad()
        self.assertExitedNormally(app.exit_through_menu(), app)
        self.assertEqual(self.read_settings_bytes().decode(), new)


if __name__ == "__main__":
    fault_harness.main()
