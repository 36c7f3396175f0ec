"""Shared fixture of the Windows end-to-end tests: relaypad.exe and Wine's own notepad on a Wine desktop.

The desktop is the environment's: scripts/test-windows provides DISPLAY (Xvfb with openbox), WINEPREFIX and a
running wineserver. Every test gets a fresh settings file (written before RelayPad starts), a fresh notepad
and a fresh RelayPad; the tests take turns on the one desktop (ctest's resource lock).

Everything is observed and done from outside, as a user or another program would, through relaypad_win_probe
(WinProbe.cpp), a Windows program that answers one command a line: windows found by class and title, texts
read from edit boxes with WM_GETTEXT, keys and mouse movements through SendInput, the clipboard read and set
by a program of its own.

Results are polled for with a deadline, never waited for with fixed sleeps. On a failure the screen is saved
as a PNG in the folder given on the command line, while the programs still run.

Run a test file as: python3 test_x.py RELAYPAD_EXE PROBE_EXE [FAILURE_SCREENSHOT_DIR]
"""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "common"))
from polling import TIMEOUT_SECONDS, holds_for, wait_until  # noqa: E402,F401

STOPPED_TITLE = "RelayPad - [停止中]"
RUNNING_TITLE = "RelayPad - [動作中]"
OPTION_DEFAULTS = {"Top": "No", "TransWnd": "No", "ClrText": "No", "AutoActive": "No", "AutoDeactive": "No",
                   "SendByClip": "No", "ViewToolBar": "Yes", "ViewHistory": "Yes", "ViewClip": "Yes",
                   "HistoryNo": "8", "ClipHistoryNo": "8", "SendTextKey": "<＜"}

relaypad_exe = None
probe_exe = None
failure_dir = None


def _escape(field):
    return field.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def _unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


class ProbeError(Exception):
    pass


class Probe:
    """The Windows program that acts and looks on the desktop; one command, one answer."""

    def __init__(self):
        self._process = subprocess.Popen(["wine", probe_exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, start_new_session=True)

    def __call__(self, *fields):
        line = "\t".join(_escape(str(field)) for field in fields) + "\n"
        self._process.stdin.write(line.encode("utf-8"))
        self._process.stdin.flush()
        answer = self._process.stdout.readline().decode("utf-8").rstrip("\n")
        if not answer:
            raise ProbeError(f"the probe ended at {fields[0]}")
        status, *values = answer.split("\t")
        if status != "ok":
            raise ProbeError(f"{fields[0]}: {_unescape(values[0]) if values else ''}")
        return [_unescape(value) for value in values]

    def one(self, *fields):
        values = self(*fields)
        return values[0] if values else ""

    def close(self):
        self._process.stdin.close()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._process.stdout.close()


def settings_text(options):
    values = dict(OPTION_DEFAULTS, **options)
    return "[Option]\n" + "".join(f"{key}={value}\n" for key, value in values.items())


class WineTestCase(unittest.TestCase):
    """One test: the settings file written, notepad and RelayPad started; everything ended afterwards."""

    # Options of the settings file RelayPad starts with; the harness's defaults keep the mouse out of the way.
    options = {}

    def setUp(self):
        for name in ("WINEPREFIX", "DISPLAY"):
            if not os.environ.get(name):
                self.fail(f"{name} is not set: run the tests through scripts/test-windows")
        self.probe = Probe()
        self.addCleanup(self.probe.close)
        self.processes = []
        self.addCleanup(self._end_processes)
        self.probe("settings-write", settings_text(self.options))
        self.probe("clip-set", "")
        self.notepad = self.start_window(["wine", "notepad.exe"], "Notepad")
        self.notepad_title = self.probe.one("title", self.notepad)
        self.relaypad = self.start_window(["wine", relaypad_exe], "RelayPadFrame")
        wait_until(lambda: self.probe.one("title", self.relaypad) == STOPPED_TITLE, "RelayPad's stopped state")
        # Started once it has focused its edit box, which activates it: only then do its idle tasks run.
        wait_until(lambda: self.foreground() == self.relaypad, "RelayPad active after its start")

    def start_window(self, command, window_class):
        before = set(self.probe("find", window_class, ""))
        log = open(os.path.join(failure_dir, f"{self.id()}.{window_class}.log"), "ab")
        self.addCleanup(log.close)
        self.processes.append(subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                               start_new_session=True))
        return wait_until(lambda: next(iter(set(self.probe("find", window_class, "")) - before), None),
                          f"a window of class {window_class}")

    def _end_processes(self):
        if self._outcome_failed():
            self.screenshot()
        for window in (getattr(self, "relaypad", None), getattr(self, "notepad", None)):
            try:
                self.probe("kill", window)
            except ProbeError:
                pass  # gone already
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def _outcome_failed(self):
        result = getattr(self._outcome, "result", None)
        errors = getattr(result, "errors", []) + getattr(result, "failures", [])
        # A failed subtest is recorded under its own object, which names the test it belongs to.
        return any(test is self or getattr(test, "test_case", None) is self for test, _ in errors)

    def screenshot(self):
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", os.path.join(failure_dir, f"{self.id()}.png")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    # -- what the user sees and does

    def notepad_text(self):
        return self.probe.one("edit-text", self.notepad, "first")

    def wait_for_notepad_text(self, expected):
        """Notepad's text once it equals expected (compared again each poll, so partial input is waited out)."""
        seen = []

        def arrived():
            seen.append(self.notepad_text())
            return seen[-1] == expected
        try:
            wait_until(arrived, f"notepad's text {expected!r}")
        except AssertionError:
            self.fail(f"notepad holds {seen[-1]!r}, not {expected!r}")

    def activate(self, window):
        self.probe("activate", window)

    def foreground(self):
        return self.probe.one("foreground")

    def edit_text(self):
        """RelayPad's edit box."""
        return self.probe.one("edit-text", self.relaypad, "multiline")

    def set_edit_text(self, text):
        self.probe("set-edit-text", self.relaypad, "multiline", text)

    def deliver_edit_text(self, text):
        """The text into notepad, emptied first: 転送 > ～ｺﾋﾟｰ takes the edit text to the target window."""
        self.probe("set-edit-text", self.notepad, "first", "")
        self.set_edit_text(text)
        self.set_target(self.notepad_title)
        self.relaypad_keys("alt+t", "c")

    def set_target(self, title):
        """The title in RelayPad's target field, the first of its drop-down fields."""
        self.probe("set-edit-text", self.relaypad, "combo0", title)

    def relaypad_keys(self, *chords):
        """Keys typed into RelayPad, made the active window first."""
        self.activate(self.relaypad)
        self.probe("keys", *chords)

    def centre_of(self, *rect_query):
        left, top, right, bottom = (int(value) for value in self.probe(*rect_query))
        return (left + right) // 2, (top + bottom) // 2


def main():
    global relaypad_exe, probe_exe, failure_dir
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    relaypad_exe, probe_exe = sys.argv[1], sys.argv[2]
    failure_dir = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.getcwd(), "win32-e2e-failures")
    os.makedirs(failure_dir, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
