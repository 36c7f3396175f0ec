"""Shared fixture of the end-to-end tests: a private X desktop and the real relaypad on it.

Every test class gets its own Xvfb (a free display number chosen by the server itself, -nolisten tcp,
1280x1024x24) and openbox; every test gets fresh XDG_CONFIG_HOME, HOME and XDG_RUNTIME_DIR folders.
Everything is observed from outside, as a user or another program would: window properties through
xprop/xwininfo, keys through xdotool (XTest, to the focused window), closing through wmctrl, and the
fields shown as the white bands of the grey window in a screenshot.

Geometry: "outer" means the frame window as the window manager draws it, title bar and border included,
which is what the settings file stores. It is the client window's rectangle (xwininfo's absolute position
and size) grown by the window manager's _NET_FRAME_EXTENTS (left, right, top, bottom). Twips become
pixels at 96 dpi, Qt's logical resolution on Xvfb (15 twips a pixel).

Results are polled for with a deadline, never waited for with fixed sleeps. On a failure the test's
screen is saved as a PNG in the folder given on the command line, while the program is still running.

Other programs take part as a user's would: receivers (xterm running `cat` into a file, and the Qt text field
relaypad_test_receiver, found through the environment variable RELAYPAD_TEST_RECEIVER) that write what they
receive into a file, checked byte for byte; xclip owning the clipboard; the pointer moved as a hand moves it
(XTest motion, not a warp) and buttons clicked through XTest.

Run a test file as: python3 test_x.py PATH_TO_RELAYPAD [FAILURE_SCREENSHOT_DIR]
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "common"))
from polling import TIMEOUT_SECONDS, holds_for, wait_until  # noqa: E402,F401

TWIPS_PER_PIXEL = 15
DESIGN_OUTER_TWIPS = (1020, 1524, 4764, 4572)
SCREEN_SIZE = (1280, 1024)
OPTION_KEYS = ("Top", "TransWnd", "ClrText", "AutoActive", "AutoDeactive", "SendByClip", "ViewToolBar",
               "ViewHistory", "ViewClip", "HistoryNo", "ClipHistoryNo", "SendTextKey")
FLAG_KEYS = OPTION_KEYS[:9]
# Each number printed with a leading blank when non-negative, joined with one blank.
MAINPOS_FORM = re.compile(r"(?: \d+|-\d+)(?: (?: \d+|-\d+)){3}")

MIN_FIELD_HEIGHT = 8

relaypad_binary = None
failure_dir = None


def twips_to_pixels(twips):
    """Halves away from zero, like the program's conversion."""
    pixels = int((abs(twips) + TWIPS_PER_PIXEL // 2) // TWIPS_PER_PIXEL)
    return pixels if twips >= 0 else -pixels


def outer_pixels(twips_geometry):
    return tuple(twips_to_pixels(value) for value in twips_geometry)


def poll_for(expected, read, measure=lambda value: value, timeout=TIMEOUT_SECONDS):
    """Reads until measure(value) equals expected or the time is up; returns the last value read."""
    seen = []

    def matches():
        seen.append(read())
        return measure(seen[-1]) == expected
    try:
        wait_until(matches, f"{expected!r}", timeout)
    except AssertionError:
        pass
    return seen[-1]


def parse_settings(data, errors="strict"):
    """Sections of a UTF-8 initialization file as {section: {key: value}}; a value keeps its blanks."""
    sections = {}
    current = None
    for line in data.decode("utf-8", errors).splitlines():
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            current = sections.setdefault(stripped[1:-1], {})
        elif current is not None and "=" in line and not stripped.startswith(";"):
            key, value = line.split("=", 1)
            current[key.strip()] = value
    return sections


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """In a started child: be killed when the test process dies, even by SIGKILL, so nothing is left behind."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(command, **kwargs):
    """Starts a program in a process group of its own, tied to the life of this process; without input unless
    stdin is given."""
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.Popen(command, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)


def _kill_group(process):
    """Kills the process and whatever it started in its group."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


class Desktop:
    """Xvfb with openbox; X queries and input on it."""

    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.display = None
        self._xvfb = None
        self._wm = None

    def start(self):
        read_end, write_end = os.pipe()
        with open(os.path.join(self.log_dir, "xvfb.log"), "wb") as log:
            self._xvfb = spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                                "-screen", "0", f"{SCREEN_SIZE[0]}x{SCREEN_SIZE[1]}x24"],
                               pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display_number(read_end)
        finally:
            os.close(read_end)
        with open(os.path.join(self.log_dir, "openbox.log"), "wb") as log:
            self._wm = spawn(["openbox", "--sm-disable"], env=self.environment(), stdout=log, stderr=log)
        wait_until(self._window_manager_running, "openbox to manage the display")

    def _read_display_number(self, fd):
        received = b""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while not received.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise RuntimeError("Xvfb did not report a display number")
            chunk = os.read(fd, 64)
            if not chunk:
                raise RuntimeError("Xvfb ended before it was ready (see xvfb.log)")
            received += chunk
        return received.decode().strip()

    def _window_manager_running(self):
        if self._wm.poll() is not None:
            raise RuntimeError("openbox ended at start (see openbox.log)")
        check = self.root_property("_NET_SUPPORTING_WM_CHECK")
        return bool(check) and self.window_property(check[0], "_NET_WM_NAME") is not None

    def server_pid(self):
        return self._xvfb.pid

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process is not None:
                _kill_group(process)

    def environment(self, **overrides):
        """The environment of a program on this desktop: UTF-8, no D-Bus, no accessibility bridge."""
        env = {key: value for key, value in os.environ.items()
               if key not in ("XAUTHORITY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LC_MESSAGES")}
        env.update(DISPLAY=self.display, LANG="C.UTF-8", NO_AT_BRIDGE="1",
                   DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb")
        env.update(overrides)
        return {key: value for key, value in env.items() if value is not None}

    def run(self, *command):
        """Runs an X tool on this desktop and returns its standard output."""
        completed = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=TIMEOUT_SECONDS)
        if completed.returncode != 0:
            raise RuntimeError(f"{command[0]} failed ({completed.returncode}): {completed.stderr.decode()}")
        return completed.stdout.decode("utf-8", "replace")

    # --- properties -------------------------------------------------------------------------------------

    def _properties(self, target, names):
        out = subprocess.run(["xprop", "-notype", *target, *names], env=self.environment(),
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT_SECONDS)
        if out.returncode != 0:  # the window has gone
            return {name: None for name in names}
        values = {}
        for line in out.stdout.decode("utf-8", "replace").splitlines():
            match = re.match(r"(\w+)(?:: | = )(.*)$", line)
            if match:
                values[match.group(1)] = _parse_property_value(match.group(2))
        return {name: values.get(name) for name in names}

    def root_property(self, name):
        return self._properties(["-root"], [name])[name]

    def window_property(self, window, name):
        return self._properties(["-id", str(window)], [name])[name]

    def client_windows(self):
        """The managed top-level windows, in the window manager's order."""
        return self.root_property("_NET_CLIENT_LIST") or []

    def active_window(self):
        active = self.root_property("_NET_ACTIVE_WINDOW")
        return active[0] if active else 0

    def window_pid(self, window):
        pid = self.window_property(window, "_NET_WM_PID")
        return pid[0] if pid else None

    def window_title(self, window):
        """_NET_WM_NAME, otherwise WM_NAME in whatever encoding it carries (xprop decodes it)."""
        props = self._properties(["-id", str(window)], ["_NET_WM_NAME", "WM_NAME"])
        title = props["_NET_WM_NAME"] if props["_NET_WM_NAME"] is not None else props["WM_NAME"]
        return title if isinstance(title, str) else None

    def window_state(self, window):
        return set(self.window_property(window, "_NET_WM_STATE") or [])

    def window_type(self, window):
        return set(self.window_property(window, "_NET_WM_WINDOW_TYPE") or [])

    def client_geometry(self, window):
        """(left, top, width, height) of the window itself in screen pixels; None when it has gone."""
        try:
            info = self.run("xwininfo", "-id", str(window))
        except RuntimeError:
            return None
        fields = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)",
                                 info, re.MULTILINE))
        return tuple(int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                     "Height"))

    def outer_geometry(self, window):
        """(left, top, width, height) of the frame in screen pixels; None while it is not framed yet."""
        extents = self.window_property(window, "_NET_FRAME_EXTENTS")
        client = self.client_geometry(window) if extents and len(extents) == 4 else None
        if client is None:
            return None
        left, right, top, bottom = extents
        return client[0] - left, client[1] - top, client[2] + left + right, client[3] + top + bottom

    def white_bands(self, window):
        """The white stretches (top, height) down the middle of the window, in window pixels.

        The window and its labels are grey and the edit fields white, so each band is one shown field."""
        left, top, width, height = self.client_geometry(window) or (0, 0, 0, 0)
        if height <= 0:
            return []
        pixels = subprocess.run(["import", "-window", "root", "-crop", f"1x{height}+{left + width // 2}+{top}",
                                 "-depth", "8", "rgb:-"], env=self.environment(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=TIMEOUT_SECONDS).stdout
        white = [pixels[row * 3:row * 3 + 3] == b"\xff\xff\xff" for row in range(len(pixels) // 3)] + [False]
        bands, start = [], None
        for row, is_white in enumerate(white):
            if is_white and start is None:
                start = row
            elif not is_white and start is not None:
                if row - start >= MIN_FIELD_HEIGHT:
                    bands.append((start, row - start))
                start = None
        return bands

    def framed_client(self, pid, title_prefix):
        """The managed window of the process whose title starts with title_prefix, once it is framed."""
        for window in self.client_windows():
            if (self.window_pid(window) == pid and (self.window_title(window) or "").startswith(title_prefix)
                    and self.outer_geometry(window) is not None):
                return window
        return None

    def visible_windows_of(self, pid):
        """Every viewable window that carries _NET_WM_PID pid, override-redirect popups included."""
        completed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   env=self.environment(), stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=TIMEOUT_SECONDS)
        return [int(line) for line in completed.stdout.split()]

    def override_redirect(self, window):
        """Whether the window is placed by its program, not the window manager (menus, popups); False when gone."""
        try:
            return "Override Redirect State: yes" in self.run("xwininfo", "-id", str(window))
        except RuntimeError:
            return False

    def read_selection(self, target=None, selection="clipboard"):
        """The selection's content in the target's form (its text by default); None when it offers no such form."""
        completed = subprocess.run(["xclip", "-selection", selection, "-o", *(["-t", target] if target else [])],
                                   env=self.environment(), stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=TIMEOUT_SECONDS)
        return completed.stdout if completed.returncode == 0 else None

    def image(self, left, top, width, height):
        """The screen's pixels in the rectangle, as RGB bytes."""
        return subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8",
                               "rgb:-"], env=self.environment(), stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=TIMEOUT_SECONDS).stdout

    # --- actions ----------------------------------------------------------------------------------------

    def key(self, *keys):
        """Types key combinations (xdotool syntax, e.g. "alt+e") into the focused window."""
        self.run("xdotool", "key", *keys)

    def close_window(self, window):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW, which sends WM_DELETE_WINDOW)."""
        self.run("wmctrl", "-i", "-c", hex(window))

    def activate(self, window):
        self.run("wmctrl", "-i", "-a", hex(window))

    def activate_and_wait(self, window):
        self.activate(window)
        wait_until(lambda: self.active_window() == window, f"window {window:#x} to be active")

    def raise_window(self, window):
        """Puts the window on top of the stacking order without activating it."""
        self.run("xdotool", "windowraise", str(window))

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) with real motion, as a hand does: a warp next to the point gives no motion
        events, the last pixel is an XTest motion."""
        self.run("xdotool", "mousemove", str(x - 1), str(y))
        self.run("xdotool", "mousemove_relative", "1", "0")

    def click(self, button, x=None, y=None):
        """Presses and releases a mouse button (1 left, 3 right), first moving the pointer there if given."""
        if x is not None:
            self.move_pointer(x, y)
        self.run("xdotool", "click", str(button))

    def click_at_once(self, button):
        """Presses and lets go of a mouse button in one request to the server (XTest), quicker than any pass of
        a program's loop can look at the button between them."""
        with _Xlib(self.display) as xlib:
            xlib.click(button)

    def set_root_resources(self, resources):
        """The X resources that programs starting from now read (RESOURCE_MANAGER, as xrdb sets it); None
        removes them."""
        if resources is None:
            self.run("xprop", "-root", "-remove", "RESOURCE_MANAGER")
        else:
            self.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", resources)

    def set_raw_title(self, window, raw):
        """Sets _NET_WM_NAME to the bytes as given, valid UTF-8 or not (xprop refuses invalid text)."""
        with _Xlib(self.display) as xlib:
            xlib.set_utf8_property(window, "_NET_WM_NAME", raw)

    def keys_down(self):
        """The keycodes the server holds down now, whoever pressed them."""
        with _Xlib(self.display) as xlib:
            return xlib.keys_down()

    def release_keys(self):
        """Lets go of every key still down, so that a key a test left pressed reaches no later test."""
        with _Xlib(self.display) as xlib:
            for keycode in xlib.keys_down():
                xlib.release_key(keycode)

    def change_state(self, window, action, *states):
        """action is "add", "remove" or "toggle"; states like "maximized_vert" (wmctrl -b)."""
        self.run("wmctrl", "-i", "-r", hex(window), "-b", ",".join((action, *states)))

    def screenshot(self, path):
        self.run("import", "-window", "root", path)


class _Xlib:
    """The few Xlib calls no X tool offers, through ctypes, on a connection of its own."""

    def __init__(self, display_name):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self.lib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.lib.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise RuntimeError(f"cannot open display {display_name}")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.lib.XCloseDisplay(self.connection)  # flushes the requests

    def set_utf8_property(self, window, name, raw):
        prop_mode_replace = 0
        atom = self.lib.XInternAtom(self.connection, name.encode(), 0)
        utf8_string = self.lib.XInternAtom(self.connection, b"UTF8_STRING", 0)
        self.lib.XChangeProperty(self.connection, window, atom, utf8_string, 8, prop_mode_replace, raw, len(raw))

    def keys_down(self):
        keymap = ctypes.create_string_buffer(32)
        self.lib.XQueryKeymap(self.connection, keymap)
        return [code for code in range(256) if keymap.raw[code // 8] >> (code % 8) & 1]

    def release_key(self, keycode):
        xtst = ctypes.CDLL("libXtst.so.6")
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeKeyEvent(self.connection, keycode, 0, 0)

    def click(self, button):
        """Both events leave together when the connection is closed."""
        xtst = ctypes.CDLL("libXtst.so.6")
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeButtonEvent(self.connection, button, 1, 0)
        xtst.XTestFakeButtonEvent(self.connection, button, 0, 0)


def _parse_property_value(text):
    if text.strip() == "not found." or text.startswith(" not found"):
        return None
    if text.startswith("window id #"):
        return [int(item, 16) for item in re.findall(r"0x[0-9a-fA-F]+", text)]
    if text.startswith('"'):
        return _unquote(text)
    items = [item.strip() for item in text.split(",") if item.strip()]
    if items and all(re.fullmatch(r"-?\d+", item) for item in items):
        return [int(item) for item in items]
    return items


def _unquote(text):
    body = text[1:text.rfind('"')] if text.endswith('"') else text[1:]
    return re.sub(r"\\(.)", r"\1", body)


class RelayPad:
    """One run of the real program, with its own output files."""

    def __init__(self, desktop, env, log_dir, command_prefix=()):
        self.desktop = desktop
        self._stdout_path = os.path.join(log_dir, "relaypad.stdout")
        self._stderr_path = os.path.join(log_dir, "relaypad.stderr")
        with open(self._stdout_path, "wb") as out, open(self._stderr_path, "wb") as err:
            self.process = spawn([*command_prefix, relaypad_binary], env=env, stdout=out, stderr=err)
        self.pid = self.process.pid
        self._frame = None

    def frame(self):
        """The frame window, once the window manager has framed it."""
        if self._frame is None:
            self._frame = wait_until(self._find_frame, "RelayPad's frame window to appear")
        return self._frame

    def _find_frame(self):
        if self.process.poll() is not None:
            raise AssertionError(f"relaypad ended at start with {self.process.returncode}: {self.stderr()}")
        return self.desktop.framed_client(self.pid, "RelayPad")

    def title(self):
        return self.desktop.window_title(self.frame())

    def outer_geometry(self):
        return self.desktop.outer_geometry(self.frame())

    def wait_for_outer_geometry(self, expected):
        """Polls until the frame has the expected outer geometry; returns the last one seen."""
        return poll_for(tuple(expected), self.outer_geometry)

    def wait_for_fields(self, count):
        """Polls until the window shows count fields (white bands); returns the last bands seen."""
        return poll_for(count, lambda: self.desktop.white_bands(self.frame()), measure=len)

    def wait_until_active(self):
        wait_until(lambda: self.desktop.active_window() == self.frame(), "RelayPad's frame to be active")

    def popups(self):
        """RelayPad's viewable override-redirect windows: its open menus and popup menus."""
        return [window for window in self.desktop.visible_windows_of(self.pid)
                if self.desktop.override_redirect(window)]

    def menu_open(self):
        # Not told by _NET_WM_WINDOW_TYPE: Qt builds a menu's window anew at each opening and types only the first.
        return bool(self.popups())

    def open_menu(self, access_key):
        """Opens a menu of the menu bar with Alt and its access key."""
        self.wait_until_active()
        self.desktop.key(f"alt+{access_key}")
        wait_until(self.menu_open, f"the menu of Alt+{access_key} to open")

    def exit_through_menu(self):
        """編集(&E) then 終了(&X), as a user types it."""
        self.open_menu("e")
        self.desktop.key("x")
        return self.wait_for_exit()

    def close_through_window_manager(self):
        """The title bar's close button, as far as the program can tell (WM_DELETE_WINDOW)."""
        self.desktop.close_window(self.frame())
        return self.wait_for_exit()

    def wait_for_exit(self, timeout=TIMEOUT_SECONDS):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"relaypad did not end within {timeout:g} s") from None

    def wait_for_state(self, word):
        """Polls until the title shows the state word ("停止中" or "動作中"); returns the last title seen."""
        return poll_for(f"RelayPad - [{word}]", self.title)

    def toggle_running(self):
        """開始!(&S) / 停止!(&S) on the menu bar."""
        self.wait_until_active()
        self.desktop.key("alt+s")

    def command(self, access_key, position):
        """Runs the item at position (from 0, separators not counted) of the menu of Alt+access_key.

        Chosen with Down and the keypad's Enter rather than with the item's access key or Return: a key still
        held when RelayPad starts typing is lost from the typed text (see test_transfer's held-key test), and
        keypad Enter never occurs in a text."""
        self.open_menu(access_key)
        self.desktop.key(*["Down"] * position, "KP_Enter")

    def deliver_edit_text(self):
        """転送(&T) ～ｺﾋﾟｰ(&C): the edit operand to the target window."""
        self.command("t", 1)

    def set_target(self, title):
        """Types the title into the target list's field (転送対象ウィンドウ(&W)); ASCII only (xdotool type)."""
        self.wait_until_active()
        self.desktop.key("alt+w", "ctrl+a", "BackSpace")
        if title:
            self.desktop.run("xdotool", "type", title)

    def type_into_edit_box(self, text):
        """Types at the caret of the edit box (編集テキスト(&X)); ASCII only (xdotool type)."""
        self.wait_until_active()
        self.desktop.key("alt+x")
        self.desktop.run("xdotool", "type", text)

    def field_image(self, rect):
        """The pixels of a field's rectangle (see field_rects): they change when the text it shows changes."""
        return self.desktop.image(*rect)

    def dialogs(self):
        """RelayPad's managed windows other than its frame: dialogs and message boxes."""
        return [window for window in self.desktop.client_windows()
                if window != self.frame() and self.desktop.window_pid(window) == self.pid]

    def wait_for_dialog(self, what="a dialog"):
        """Polls until exactly one dialog or message box is open and active; returns it."""
        def single_active_dialog():
            dialogs = self.dialogs()
            return dialogs[0] if len(dialogs) == 1 and self.desktop.active_window() == dialogs[0] else None
        return wait_until(single_active_dialog, what)

    def field_rects(self, count=4):
        """(left, top, width, height) on the screen of every field shown, from the top (white bands), once count
        fields show and two readings in a row agree: a frame still being placed, resized or drawn (slow on a
        busy or scaled screen) shows bands that are not yet its fields."""
        def read():
            left, top, width, _ = self.desktop.client_geometry(self.frame())
            return [(left, top + band_top, width, band_height)
                    for band_top, band_height in self.desktop.white_bands(self.frame())]
        readings = [read()]

        def settled():
            readings.append(read())
            return len(readings[-1]) == count and readings[-1] == readings[-2]
        wait_until(settled, f"{count} fields to be drawn, unchanged")
        return readings[-1]

    def stderr(self):
        with open(self._stderr_path, "rb") as err:
            return err.read().decode("utf-8", "replace")

    def kill(self):
        _kill_group(self.process)


class Receiver:
    """Another program's window that writes everything it receives into a file."""

    def __init__(self, process, window, path, title):
        self.process = process
        self.window = window
        self.path = path
        self.title = title

    def content(self):
        try:
            with open(self.path, "rb") as received:
                return received.read()
        except FileNotFoundError:
            return b""

    def wait_for(self, expected, timeout=TIMEOUT_SECONDS):
        """Polls until the file holds exactly the expected bytes; returns the last content read."""
        return poll_for(expected, self.content, timeout=timeout)

    def kill(self):
        _kill_group(self.process)


class RelayPadTestCase(unittest.TestCase):
    """A desktop per class; per test fresh folders and helpers to start the program and read its settings."""

    desktop = None
    # What a class may change for all its runs of the program: its environment, and the desktop's X resources.
    relaypad_env = {}
    root_resources = None

    @classmethod
    def setUpClass(cls):
        cls._desktop_logs = tempfile.mkdtemp(prefix="relaypad-e2e-desktop-")
        cls.addClassCleanup(shutil.rmtree, cls._desktop_logs, ignore_errors=True)
        cls.desktop = Desktop(cls._desktop_logs)
        cls.addClassCleanup(cls.desktop.stop)
        cls.desktop.start()
        if cls.root_resources is not None:
            cls.desktop.set_root_resources(cls.root_resources)

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="relaypad-e2e-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        # Undo a test's chmod so the folder can be removed.
        self.addCleanup(lambda: subprocess.run(["chmod", "-R", "u+rwX", self.scratch]))
        self.home = os.path.join(self.scratch, "home")
        self.config_home = os.path.join(self.scratch, "config")
        self.runtime_dir = os.path.join(self.scratch, "runtime")
        for folder in (self.home, self.config_home, self.runtime_dir):
            os.mkdir(folder, 0o700)
        self.settings_path = os.path.join(self.config_home, "relaypad", "RELAYPAD.INI")
        self.addCleanup(self.desktop.release_keys)

    def start_relaypad(self, command_prefix=(), **env_overrides):
        env = self.desktop.environment(**{"HOME": self.home, "XDG_CONFIG_HOME": self.config_home,
                                          "XDG_RUNTIME_DIR": self.runtime_dir, **self.relaypad_env,
                                          **env_overrides})
        log_dir = tempfile.mkdtemp(dir=self.scratch, prefix="run-")
        program = RelayPad(self.desktop, env, log_dir, command_prefix)
        self.addCleanup(program.kill)
        return program

    def start_receiver(self, command, title, path):
        """Starts a receiver program and waits for its window and its (empty) output file."""
        process = spawn(command, env=self.desktop.environment(HOME=self.home, XDG_RUNTIME_DIR=self.runtime_dir),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(_kill_group, process)
        window = wait_until(lambda: os.path.exists(path) and self.desktop.framed_client(process.pid, title),
                            f"the receiver {title!r} to be up")
        return Receiver(process, window, path, title)

    def start_xterm(self, title, geometry="60x10+450+100"):
        """xterm running cat: what it receives arrives in the file at once; a typed CR arrives as LF (icrnl)."""
        path = os.path.join(self.scratch, f"xterm-{len(os.listdir(self.scratch))}.out")
        return self.start_receiver(["xterm", "-u8", "-geometry", geometry, "-T", title, "-e", "sh", "-c",
                                    f"stty -icanon; exec cat > '{path}'"], title, path)

    def start_qt_receiver(self, title, geometry="330x160+450+330"):
        """The Qt text field relaypad_test_receiver (receivers/QtReceiver.cpp)."""
        program = os.environ.get("RELAYPAD_TEST_RECEIVER")
        if not program:
            self.fail("RELAYPAD_TEST_RECEIVER names no program (ctest sets it)")
        path = os.path.join(self.scratch, f"qt-{len(os.listdir(self.scratch))}.out")
        width, height, left, top = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geometry).groups()
        return self.start_receiver([program, "-geometry", f"{width}x{height}+{left}+{top}", title, path], title,
                                   path)

    def copy(self, data, target=None):
        """Another program (xclip) copies the bytes to the clipboard, offered as target (UTF8_STRING by default);
        returns once it owns the clipboard, or has owned it already (it ends when another program takes the
        clipboard over, as RelayPad does when it answers a transfer request)."""
        path = os.path.join(self.scratch, f"copied-{len(os.listdir(self.scratch))}")
        with open(path, "wb") as copied:
            copied.write(data)
        # Told by its report, not by fetching: xclip serves a large text to one requester at a time.
        with open(path + ".log", "wb") as log:
            owner = spawn(["xclip", "-verbose", "-quiet", "-selection", "clipboard",
                           *(["-t", target] if target else []), "-i", path],
                          env=self.desktop.environment(), stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(_kill_group, owner)

        def owns_or_owned():
            with open(path + ".log", "rb") as log:
                return owner.poll() is not None or b"Waiting for selection requests" in log.read()
        wait_until(owns_or_owned, "xclip to own the clipboard")
        return owner

    def load_edit_text(self, program, text, source):
        """Puts text into the emptied edit box as a user does it: RelayPad started (ClrText, on by default, empties
        the edit box), the text copied in the source receiver's window, RelayPad stopped again; then the source's
        title typed as the target. (With TransWnd on RelayPad takes the source as its target itself, but nothing
        shows when it has seen the source active.)"""
        self.desktop.activate_and_wait(program.frame())
        program.toggle_running()
        self.assertEqual(program.wait_for_state("動作中"), "RelayPad - [動作中]")
        self.desktop.activate_and_wait(source.window)
        self.copy(text.encode())
        wait_until(lambda: self.desktop.active_window() == program.frame(), "RelayPad to take the copied text")
        program.toggle_running()
        self.assertEqual(program.wait_for_state("停止中"), "RelayPad - [停止中]")
        program.set_target(source.title)

    def copy_while_stopped(self, program, data, target=None):
        """Copies in another program and waits until RelayPad's clipboard history (the third field shown) shows
        another text: the only sign of a text taken while stopped."""
        clip_history = program.field_rects()[2]
        images = [program.field_image(clip_history)]

        def settled():  # not still being drawn after an earlier change
            images.append(program.field_image(clip_history))
            return images[-1] == images[-2]
        wait_until(settled, "the clipboard history to be drawn")
        shown = images[-1]
        self.copy(data, target)
        wait_until(lambda: program.field_image(clip_history) != shown, "the clipboard history to show the copy")

    def assertEditText(self, program, reader, expected):
        """The edit box holds expected: typed "|" at its end, it is delivered to the reader (the target)."""
        before = reader.content()
        self.desktop.activate_and_wait(program.frame())
        self.desktop.key("alt+x", "ctrl+End", "bar")
        program.deliver_edit_text()
        arrived = reader.wait_for(before + expected.encode() + b"|")[len(before):]
        self.assertEqual(arrived, expected.encode() + b"|", "the edit box's text, delivered with a | after it")

    def assertClipHistory(self, program, reader, entries):
        """The clipboard history holds exactly entries, newest first. Each is inserted on a line of its own into
        the emptied edit box (Enter in the field), one more than there are (the last stays chosen), and the edit
        box is delivered to the reader (the target). Empties the edit box first."""
        self.desktop.activate_and_wait(program.frame())
        program.open_menu("e")
        self.desktop.key("c")  # 編集ﾃｷｽﾄｸﾘｱ(&C)
        self.desktop.key("alt+b", *["Up"] * len(entries), "Return", "Return")
        for _ in entries:
            self.desktop.key("alt+b", "Down", "Return", "Return")
        expected = "".join(entry + "\n" for entry in [*entries, entries[-1]])
        self.assertEditText(program, reader, expected)

    def write_settings(self, content, path=None):
        """Writes a settings file by hand: str as UTF-8, bytes as given."""
        path = path or self.settings_path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as settings:
            settings.write(content.encode("utf-8") if isinstance(content, str) else content)

    def read_settings_bytes(self, path=None):
        with open(path or self.settings_path, "rb") as settings:
            return settings.read()

    def read_settings(self, path=None, errors="strict"):
        return parse_settings(self.read_settings_bytes(path), errors)

    def assertExitedNormally(self, returncode, program):
        self.assertEqual(returncode, 0, f"exit status; stderr: {program.stderr()}")

    def exit_normally(self, program):
        """Activates RelayPad, ends it through its menu and checks that it ended normally: it still answers."""
        self.desktop.activate_and_wait(program.frame())
        self.assertExitedNormally(program.exit_through_menu(), program)

    def assertOuterGeometry(self, program, expected):
        self.assertEqual(program.wait_for_outer_geometry(expected), tuple(expected), "outer geometry (px)")

    def assertStoredOptions(self, sections, expected):
        """Every option key is present in [Option]; the ones in expected hold exactly those values."""
        options = sections.get("Option", {})
        self.assertEqual(sorted(options), sorted(OPTION_KEYS), "keys of [Option]")
        self.assertEqual({key: options[key] for key in expected}, expected)

    def assertMainPosMatches(self, stored, outer):
        """A MainPos in its stored form that denotes the frame's outer geometry in pixels."""
        self.assertRegex(stored, f"^{MAINPOS_FORM.pattern}$", "stored form of MainPos")
        self.assertEqual(outer_pixels(int(number) for number in stored.split()), tuple(outer),
                         f"MainPos {stored!r} in pixels")

    def save_failure_screenshot(self, label):
        if failure_dir is None or self.desktop is None:
            return
        os.makedirs(failure_dir, exist_ok=True)
        label = label.replace("__main__", os.path.splitext(os.path.basename(sys.argv[0]))[0], 1)
        path = os.path.join(failure_dir, re.sub(r"[^\w.-]+", "_", label) + ".png")
        try:
            self.desktop.screenshot(path)
            sys.stderr.write(f"screenshot of the failure: {path}\n")
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            sys.stderr.write(f"no screenshot of the failure: {error}\n")


class _ScreenshotOnFailureResult(unittest.TextTestResult):
    """Failures are reported while the test is still running, so the screen still shows what went wrong."""

    def _capture(self, test, label):
        save = getattr(test, "save_failure_screenshot", None)
        if save is not None:
            save(label)

    def addFailure(self, test, err):
        self._capture(test, test.id())
        super().addFailure(test, err)

    def addError(self, test, err):
        self._capture(test, test.id())
        super().addError(test, err)

    def addSubTest(self, test, subtest, err):
        if err is not None:
            self._capture(test, subtest.id())
        super().addSubTest(test, subtest, err)


def main():
    """Entry point of a test file: python3 test_x.py PATH_TO_RELAYPAD [FAILURE_SCREENSHOT_DIR] [unittest args]"""
    global relaypad_binary, failure_dir
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    relaypad_binary = os.path.abspath(sys.argv[1])
    if not os.access(relaypad_binary, os.X_OK):
        sys.exit(f"no program at {relaypad_binary}")
    rest = sys.argv[2:]
    if rest and not rest[0].startswith("-"):
        failure_dir = os.path.abspath(rest.pop(0))
    runner = unittest.TextTestRunner(resultclass=_ScreenshotOnFailureResult, verbosity=2)
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], testRunner=runner)
