"""The benchmark's Wayland desktop: the tests' private headless sway (no Xwayland, run as an unprivileged user
where the benchmark runs as root), reached through relaypad_sway_bench_driver, which starts it, lists its windows,
activates them, presses keys and stamps clipboard changes; RelayPad on it runs with RELAYPAD_BACKEND=wayland."""

import os
import signal
import subprocess
import sys
import tempfile
import time

import workbench
from workbench import polling

# An access key that Qt takes before it has taken in the activation is lost: a state change not shown after this
# long was dropped (Qt acts on a key in milliseconds).
DROPPED_AFTER_SECONDS = 3.0
PRESSES = 4
# Long enough for a late press to have shown.
STATE_HOLDS_SECONDS = 0.5


class Unavailable(Exception):
    """There is no sway to measure on."""


class Window:
    def __init__(self, handle, pid, active, title):
        self.handle, self.pid, self.active, self.title = handle, pid, active, title


class SwayBench(workbench.Bench):
    """One headless sway for the whole run, the programs on it and acting on them."""

    def __init__(self, driver, relaypad, qt_receiver):
        super().__init__(relaypad, qt_receiver)
        with open(os.path.join(self.folder("driver"), "stderr"), "wb") as errors:
            self._driver = workbench.harness.spawn([driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                   stderr=errors, text=True, encoding="utf-8")
        self._client_environment = {}
        while (line := self.reply()) != "ready":
            word, _, value = line.partition(" ")
            if word == "unavailable":
                self.close()
                raise Unavailable(value)
            if word == "env":
                name, _, setting = value.partition("=")
                self._client_environment[name] = setting
            elif word == "sway":
                # What keeps the keyboard maps and the focus here, as openbox does on X.
                self.window_manager_pid = int(value)

    def close(self):
        super().close()
        self._driver.stdin.close()
        try:
            self._driver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self._driver.pid, signal.SIGKILL)
            self._driver.wait()

    def save_failure(self, name):
        """Keeps the programs' standard error of a failed measurement, and says where."""
        keep = tempfile.mkdtemp(prefix=f"relaypad-bench-failure-{name}-")
        self.keep_error_output(keep)
        print(f"the failed measurement's error output: {keep}", file=sys.stderr)

    def reply(self):
        """The driver's next line."""
        line = self._driver.stdout.readline()
        if not line:
            raise RuntimeError(f"the sway driver ended with {self._driver.wait()}")
        line = line.rstrip("\n")
        if line.startswith("error "):
            raise RuntimeError(f"sway driver: {line[6:]}")
        return line

    def ask(self, command):
        """Sends a command to the driver and returns its (first) reply."""
        self._driver.stdin.write(command + "\n")
        self._driver.stdin.flush()
        return self.reply()

    def environment(self, home):
        env = {key: value for key, value in os.environ.items()
               if key not in ("XAUTHORITY", "LC_CTYPE", "LC_MESSAGES")}
        env.update(self._client_environment)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), RELAYPAD_BACKEND="wayland")
        return env

    # --- the windows -------------------------------------------------------------------------------------

    def windows(self):
        found, line = [], self.ask("windows")
        while line != "end":
            _, handle, pid, active, title = (line.split(" ", 4) + [""])[:5]
            found.append(Window(int(handle), int(pid), active == "1", title))
            line = self.reply()
        return found

    def window(self, handle):
        return next((window for window in self.windows() if window.handle == handle), None)

    def title(self, program):
        window = self.window(program.window)
        return window.title if window else ""

    def wait_shown(self, program, title_prefix=""):
        """Waits until the compositor lists a window of the program with the title's start."""
        def shown():
            if program.process.poll() is not None:
                raise RuntimeError(f"{program.process.args[0]} ended at start with {program.process.returncode}")
            return next((window.handle for window in self.windows()
                         if window.pid == program.pid and window.title.startswith(title_prefix)), None)
        program.window = polling.wait_until(shown, f"the window of {program.process.args[0]}")
        program.shown = time.monotonic()
        return program.window

    def is_active(self, handle):
        window = self.window(handle)
        return bool(window and window.active)

    def activate(self, handle):
        if self.ask(f"activate {handle}") != "ok":
            raise RuntimeError(f"sway did not activate window {handle}")
        polling.wait_until(lambda: self.is_active(handle), "a window to become active")

    # --- the programs ------------------------------------------------------------------------------------

    def start_foot(self, title="idle foot"):
        return self._start(["foot", "-T", title], self.folder("foot"))

    def start_foot_receiver(self, title):
        home = self.folder("foot-receiver")
        path = os.path.join(home, "received")
        receiver = self._start(["foot", "-T", title, *workbench.receiving_shell(path)], home, workbench.Receiver,
                               title=title, path=path)
        self.wait_shown(receiver)
        polling.wait_until(lambda: receiver.content() is not None, "foot's receiving cat")
        return receiver

    def start_qt_receiver(self, title):
        home = self.folder("qt-receiver")
        path = os.path.join(home, "received")
        receiver = self._start([self.qt_receiver_binary, title, path], home, workbench.Receiver, title=title,
                               path=path)
        self.wait_shown(receiver)
        polling.wait_until(lambda: receiver.content() is not None, "the Qt receiver's first write")
        return receiver

    # --- acting on the desktop ---------------------------------------------------------------------------

    def press(self, keysym, *modifiers):
        """A key with modifiers held (alt, shift, control), to the active window."""
        self.ask(" ".join(["press", keysym, *modifiers]))

    @staticmethod
    def copy_command():
        return ["wl-copy", "--foreground"]

    @staticmethod
    def paste_command():
        return ["wl-paste", "--no-newline"]

    @staticmethod
    def settle(seconds):
        time.sleep(seconds)

    def watch_delivery(self, receiver, expected):
        return workbench.watch_delivery(receiver, expected, time.sleep)

    # --- RelayPad as a user drives it --------------------------------------------------------------------

    def set_running(self, relaypad, running):
        """MnStart (Alt+S) in RelayPad's window, until the title shows the wanted state and keeps it: the first
        access keys after an activation can be lost, and a press taken for lost may still come, late."""
        word = workbench.RUNNING_WORD if running else workbench.STOPPED_WORD
        if not self.is_active(relaypad.window):
            self.activate(relaypad.window)
        seen = []

        def shown():
            title = self.title(relaypad)
            if not seen or seen[-1] != title:
                seen.append(title)
            return word in title
        for _ in range(PRESSES):
            if not shown():
                self.press("s", "alt")
                try:
                    polling.wait_until(shown, f"RelayPad's title to show {word}", timeout=DROPPED_AFTER_SECONDS)
                except AssertionError:
                    continue
            if polling.holds_for(shown, STATE_HOLDS_SECONDS):
                return
        raise RuntimeError(f"RelayPad's title does not keep showing {word}; it showed {seen}")

    def collect(self, relaypad, text, other_window, timeout=20.0):
        """In the running state: copies text in another window and waits until RelayPad has taken it (it
        inserts the text into the edit box and activates itself)."""
        self.activate(other_window)
        self.copy(text, self.folder("copy"))
        polling.wait_until(lambda: self.is_active(relaypad.window), "RelayPad's activation", timeout=timeout)

    @staticmethod
    def set_target(title):
        """Nothing to type: the copy collected in the running state made its window, the receiver, the target.
        The title typed as on X went into the edit box now and then, Alt+W lost after RelayPad's activation."""

    def press_shift_enter_in_edit_box(self):
        """Alt+X, then Shift+Enter; returns the time just before the Enter key was sent."""
        self.press("x", "alt")
        pressed = time.monotonic()
        self.press("Return", "shift")
        return pressed

    @staticmethod
    def release_shift():
        """Nothing to release: the Enter key went with its Shift in one press."""
