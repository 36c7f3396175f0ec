"""The benchmark's desktop: a private Xvfb with openbox, the programs measured on it, and what is read of them.

The desktop and the starting of programs (each tied to the life of this process) are the end-to-end tests'
(tests/e2e/harness.py); the observing and the typing of the measurements go through xclient, which stamps every
event as it arrives. Bench holds what this desktop and the Wayland one (wayland.py) share.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import xclient

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "common"))
import polling  # noqa: E402

# The pointer rests over the bare desktop, away from every window: over RelayPad it would activate it.
REST_POINT = (1275, 1019)
RELAYPAD_TITLE_PREFIX = "RelayPad"
RUNNING_WORD = "動作中"
STOPPED_WORD = "停止中"
RECEIVER_GEOMETRY = "+600+100"
CLOCK_TICK = 1 / os.sysconf("SC_CLK_TCK")
# Far more than RelayPad takes to fetch a new clipboard text (a few milliseconds), where nothing shows it.
CLIPBOARD_SEEN_SECONDS = 0.3


def cpu_seconds(pid):
    """User plus system time of the process, all its threads included."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * CLOCK_TICK


def exact_cpu_seconds(pid):
    """CPU time of the live threads of the process, to the nanosecond where the kernel keeps scheduler
    statistics (/proc/PID/task/TID/sched), otherwise in clock ticks as cpu_seconds()."""
    total = 0.0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/sched") as sched:
                line = next(line for line in sched if line.startswith("se.sum_exec_runtime"))
            total += float(line.split(":")[1]) / 1000
    except (OSError, StopIteration):
        return cpu_seconds(pid)
    return total


def memory_kib(pid):
    """(VmRSS, Pss) of the process in KiB; Pss is None where the kernel does not tell it."""
    rss = status_kib(pid, "VmRSS")
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            pss = next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
    except (OSError, StopIteration):
        pss = None
    return rss, pss


def status_kib(pid, field):
    """A field of /proc/PID/status in KiB (VmRSS, VmHWM)."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field + ":"))


def reset_peak_memory(pid):
    """Sets VmHWM back to the present VmRSS; whether the kernel allowed it."""
    try:
        with open(f"/proc/{pid}/clear_refs", "w") as clear:
            clear.write("5")
        return True
    except OSError:
        return False


def child_pid(name):
    """The pid of this process's child whose command name is name (the desktop's window manager)."""
    for task in os.listdir("/proc/self/task"):
        with open(f"/proc/self/task/{task}/children") as children:
            for pid in children.read().split():
                try:
                    with open(f"/proc/{pid}/comm") as comm:
                        if comm.read().strip() == name:
                            return int(pid)
                except FileNotFoundError:
                    continue
    raise RuntimeError(f"no child process {name}")


class Program:
    """A started program in a process group of its own, and its managed window once it is shown."""

    def __init__(self, process, started):
        self.process = process
        self.pid = process.pid
        self.started = started  # time.monotonic() just before the exec
        self.window = None
        self.shown = None  # time.monotonic() when the window was seen viewable

    def stop(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


class Receiver(Program):
    """A program that writes what it receives to a file."""

    def __init__(self, process, started, title, path):
        super().__init__(process, started)
        self.title = title
        self.path = path

    def content(self):
        try:
            with open(self.path, "rb") as received:
                return received.read()
        except FileNotFoundError:
            return None

    def content_size(self):
        try:
            return os.path.getsize(self.path)
        except FileNotFoundError:
            return 0


def receiving_shell(path, echo=True):
    """sh writing what a terminal gets to path; without echo, what arrives is not drawn as well."""
    # Without canonical mode the terminal hands every byte to cat at once.
    modes = "-icanon" if echo else "-icanon -echo"
    return ["sh", "-c", f"stty {modes}; exec cat > '{path}'"]


def watch_delivery(receiver, expected, wait, finished=lambda: True, settle=1.0, timeout=120.0):
    """Reads the receiver's file until it holds expected, or finished() and nothing changed for settle s;
    wait(seconds) passes the time between two reads.

    Returns (time of the last change, content)."""
    last_content, last_change = receiver.content(), time.monotonic()
    deadline = last_change + timeout
    while True:
        content = receiver.content()
        now = time.monotonic()
        if content != last_content:
            last_content, last_change = content, now
        if content == expected:
            return last_change, content
        if (finished() and now - last_change >= settle) or now > deadline:
            return last_change, content
        wait(0.0005)


class Bench:
    """The programs of a benchmark's desktop, each with its own folder in a scratch folder, and RelayPad as a user
    drives it there. A desktop's class gives environment(), copy_command(), paste_command(), settle(),
    set_running() and collect()."""

    def __init__(self, relaypad, qt_receiver):
        self.relaypad_binary = relaypad
        self.qt_receiver_binary = qt_receiver
        # On tmpfs where there is one: a receiver that syncs its file on every change then waits for no disk.
        memory = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
        self.scratch = tempfile.mkdtemp(prefix="relaypad-bench-", dir=memory)
        self._programs = []
        self._copies = []
        self._serial = 0

    def close(self):
        for program in reversed(self._programs):
            program.stop()
        for copy in self._copies:
            copy.kill()
            copy.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def keep_error_output(self, keep):
        """Copies the programs' standard error into the folder keep."""
        for folder in os.listdir(self.scratch):
            errors = os.path.join(self.scratch, folder, "stderr")
            if os.path.exists(errors):
                shutil.copy(errors, os.path.join(keep, f"{folder}.stderr"))

    def keep_received(self, receiver):
        """Keeps what a receiver got of a delivery that was not exact (the benchmark's own texts), and says where."""
        keep = tempfile.mkdtemp(prefix="relaypad-bench-inexact-")
        if receiver.content() is not None:
            shutil.copy(receiver.path, os.path.join(keep, receiver.title))
        print(f"what {receiver.title} received: {keep}", file=sys.stderr)

    def folder(self, name):
        self._serial += 1
        path = os.path.join(self.scratch, f"{name}-{self._serial}")
        os.mkdir(path, 0o700)
        return path

    def _start(self, command, home, make=Program, **fields):
        with open(os.path.join(home, "stderr"), "wb") as errors:
            started = time.monotonic()
            process = harness.spawn(command, env=self.environment(home), stdout=subprocess.DEVNULL,
                                    stderr=errors)
        program = make(process, started, **fields)
        self._programs.append(program)
        return program

    def stop(self, program):
        program.stop()
        self._programs.remove(program)

    def start_relaypad(self, **options):
        """RelayPad with the given options in its settings file (none: no file, every default)."""
        home = self.folder("relaypad")
        if options:
            settings = os.path.join(home, ".config", "relaypad")
            os.makedirs(settings)
            with open(os.path.join(settings, "RELAYPAD.INI"), "w", encoding="utf-8") as ini:
                ini.write("[Option]\n" + "".join(f"{key}={value}\n" for key, value in options.items()))
        return self._start([self.relaypad_binary], home)

    def copy(self, text, home):
        """Another program puts text on the clipboard and keeps it there until it loses the ownership."""
        process = subprocess.Popen(self.copy_command(), env=self.environment(home), stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        process.stdin.write(text.encode("utf-8"))
        process.stdin.close()
        self._copies = [copy for copy in self._copies if copy.poll() is None] + [process]
        return process

    def wait_offered(self, text, home):
        """Waits until text is on the clipboard: a copying program just started, under load, takes its time."""
        def offered():
            read = subprocess.run(self.paste_command(), env=self.environment(home), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
            return read.stdout == text.encode("utf-8")
        polling.wait_until(offered, "the copy on the clipboard")

    def put_edit_text(self, relaypad, text, other_window, timeout=20.0):
        """Collects text into the (emptied) edit box as a user does: running, a copy in another window, stopped.

        Starting empties the edit box (ClrText, on by default); the copy makes RelayPad insert the text and
        activate itself, which is how its arrival is seen. A text equal to the clipboard text RelayPad saw last
        is not new to it, so another one is copied first, while stopped, where it only enters the history."""
        self.set_running(relaypad, False)
        self._serial += 1
        other, home = f"another text {self._serial}", self.folder("copy")
        self.copy(other, home)
        # Seen late, after the start, it would be collected before the text.
        self.wait_offered(other, home)
        self.settle(CLIPBOARD_SEEN_SECONDS)
        self.set_running(relaypad, True)
        self.collect(relaypad, text, other_window, timeout)
        self.set_running(relaypad, False)

    def wait_until_idle(self, pid, quiet=0.5, timeout=180.0):
        """Waits until the process has used no CPU for quiet seconds (the window manager after keymap changes)."""
        deadline = time.monotonic() + timeout
        last, since = cpu_seconds(pid), time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise TimeoutError(f"process {pid} did not come to rest")
            time.sleep(0.05)
            now = cpu_seconds(pid)
            if now != last:
                last, since = now, time.monotonic()


class Workbench(Bench):
    """One X desktop for the whole run, the programs on it and acting on them."""

    def __init__(self, relaypad, qt_receiver):
        super().__init__(relaypad, qt_receiver)
        self.desktop = harness.Desktop(self.scratch)
        self.desktop.start()
        self.x = xclient.XClient(self.desktop.display)
        self.x.move_pointer(*REST_POINT)
        self.x.watch_root()
        self.x.track("_NET_ACTIVE_WINDOW")
        self.x.watch_selections("CLIPBOARD", "PRIMARY")
        self.window_manager_pid = child_pid("openbox")

    def close(self):
        super().close()
        self.x.close()
        self.desktop.stop()

    def save_failure(self, name):
        """Keeps the screen and the programs' standard error of a failed measurement, and says where."""
        keep = tempfile.mkdtemp(prefix=f"relaypad-bench-failure-{name}-")
        try:
            self.desktop.screenshot(os.path.join(keep, "screen.png"))
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            print(f"no screenshot: {error}", file=sys.stderr)
        self.keep_error_output(keep)
        print(f"the failed measurement's screen and error output: {keep}", file=sys.stderr)

    def environment(self, home):
        return self.desktop.environment(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                                        XDG_RUNTIME_DIR=home)

    def wait_shown(self, program, title_prefix=""):
        """Waits until the program's window is managed (_NET_CLIENT_LIST, _NET_WM_PID) and viewable."""
        def shown():
            if program.process.poll() is not None:
                raise RuntimeError(f"{program.process.args[0]} ended at start with {program.process.returncode}")
            window = self.x.client_of(program.pid)
            if window and (self.x.utf8(window, "_NET_WM_NAME") or "").startswith(title_prefix):
                return window
            return None
        # The checks run as events arrive (a window mapped, a root property changed), not in a busy loop.
        program.window = self.x.wait_for(shown, f"the window of {program.process.args[0]}", poll=0.02)
        program.shown = time.monotonic()
        return program.window

    # --- the programs ------------------------------------------------------------------------------------

    def start_xterm(self, title="idle xterm"):
        return self._start(["xterm", "-u8", "-geometry", "80x24" + RECEIVER_GEOMETRY, "-T", title],
                           self.folder("xterm"))

    def start_xterm_receiver(self, title, echo=True):
        """xterm with cat writing what it gets to a file; without echo, what arrives is not drawn as well."""
        home = self.folder("xterm-receiver")
        path = os.path.join(home, "received")
        command = ["xterm", "-u8", "-geometry", "80x24" + RECEIVER_GEOMETRY, "-T", title, "-e",
                   *receiving_shell(path, echo)]
        receiver = self._start(command, home, Receiver, title=title, path=path)
        self.wait_shown(receiver)
        self.x.wait_for(lambda: receiver.content() is not None, "xterm's receiving cat")
        return receiver

    def start_qt_receiver(self, title):
        home = self.folder("qt-receiver")
        path = os.path.join(home, "received")
        receiver = self._start([self.qt_receiver_binary, "-geometry", "500x400" + RECEIVER_GEOMETRY, title, path],
                               home, Receiver, title=title, path=path)
        self.wait_shown(receiver)
        self.x.wait_for(lambda: receiver.content() is not None, "the Qt receiver's first write")
        return receiver

    # --- acting on the desktop ---------------------------------------------------------------------------

    def activate(self, window):
        """Activates window and waits until it is active and has the keyboard focus.

        The window manager names the active window before a client that takes the focus itself (Qt, through
        WM_TAKE_FOCUS) has done so: keys sent in between would go to the window before."""
        self.x.activate(window)
        self.x.wait_for(lambda: self.x.active_window() == window and self.x.has_focus(window),
                        "a window to become active and focused")

    def keys(self, *keys):
        """Key combinations as a user types them (xdotool syntax), to the focused window."""
        self.desktop.run("xdotool", "key", *keys)

    def type(self, text):
        self.desktop.run("xdotool", "type", "--", text)

    @staticmethod
    def copy_command():
        return ["xclip", "-quiet", "-selection", "clipboard", "-i"]

    @staticmethod
    def paste_command():
        return ["xclip", "-selection", "clipboard", "-o"]

    def settle(self, seconds):
        self.x.pump_for(seconds)

    def relaypad_title_has(self, relaypad, word):
        return word in (self.x.utf8(relaypad.window, "_NET_WM_NAME") or "")

    # --- RelayPad as a user drives it --------------------------------------------------------------------

    def set_running(self, relaypad, running):
        """MnStart (Alt+S) in RelayPad's window, until the title shows the wanted state."""
        word = RUNNING_WORD if running else STOPPED_WORD
        if not self.relaypad_title_has(relaypad, word):
            self.activate(relaypad.window)
            self.keys("alt+s")
            self.x.wait_for(lambda: self.relaypad_title_has(relaypad, word), f"RelayPad's title to show {word}")

    def wait_relaypad_activated(self, relaypad, timeout=20.0):
        """Waits for the PropertyNotify that makes RelayPad's frame the active window; returns it."""
        return self.x.wait_for(lambda: next(
            (event for event in self.x.events if isinstance(event, xclient.PropertyChange)
             and event.atom == "_NET_ACTIVE_WINDOW" and event.value[:1] == (relaypad.window,)), None),
            "RelayPad's activation", timeout=timeout)

    def collect(self, relaypad, text, other_window, timeout=20.0):
        """In the running state: copies text in another window and waits until RelayPad has taken it (it
        inserts the text into the edit box and activates itself)."""
        self.activate(other_window)
        self.x.take_events()
        self.copy(text, self.folder("copy"))
        self.wait_relaypad_activated(relaypad, timeout)

    def clear_edit_box(self):
        """Empties RelayPad's edit box with keys of the field itself, not a menu's: under load a menu opens late,
        and a key meant for it reaches the window or another item."""
        self.keys("alt+x", "ctrl+a", "Delete")

    def stamped_keys(self, modifier, key):
        """modifier+key (XTest), the key's press stamped with the server's time (xclient.stamped_key_event)."""
        self.x.key_event(modifier, True)
        self.x.stamped_key_event(key, True)
        self.x.key_event(key, False)
        self.x.key_event(modifier, False)

    def title_change_after(self, relaypad, word, what, timeout=20.0):
        """Waits until RelayPad's title shows word; returns the server's time of the stamp before it and of
        the first change of the title after that stamp, in seconds."""
        def found():
            stamps = [event for event in self.x.events if isinstance(event, xclient.PropertyChange)
                      and event.window == self.x.stamp_window]
            if not stamps or not self.relaypad_title_has(relaypad, word):
                return None
            titles = [event for event in self.x.events if isinstance(event, xclient.PropertyChange)
                      and event.window == relaypad.window and event.atom in ("_NET_WM_NAME", "WM_NAME")
                      and event.received >= stamps[-1].received]
            return (stamps[-1].server_time / 1000, titles[0].server_time / 1000) if titles else None
        return self.x.wait_for(found, what, timeout=timeout)

    def set_target(self, title):
        """Types title into the target field (Alt+W), replacing what it held."""
        self.keys("alt+w", "ctrl+a")
        self.type(title)

    def press_shift_enter_in_edit_box(self):
        """Alt+X, then Shift+Enter; returns the time of the Enter press. Shift stays down: see release_shift()."""
        self.keys("alt+x")
        self.x.key_event("Shift_L", True)
        pressed = time.monotonic()
        self.x.key_event("Return", True)
        self.x.key_event("Return", False)
        return pressed

    def release_shift(self):
        """Releases the Shift of press_shift_enter_in_edit_box() once the delivery is over.

        RelayPad releases held modifiers while it types and presses them again afterwards; releasing Shift
        before that final press would leave it down."""
        try:
            self.x.wait_for(lambda: self.x.key_down("Shift_L"), "RelayPad to press Shift again", timeout=2.0)
        except TimeoutError:
            pass
        self.x.key_event("Shift_L", False)

    def watch_delivery(self, receiver, expected, finished=lambda: True):
        """watch_delivery(), X events collected meanwhile, as they arrive."""
        return watch_delivery(receiver, expected, self.x.pump, finished)
