"""A small X client through ctypes (Xlib, XFixes, XTest): what the benchmark observes and types on the desktop.

Every event is stamped with time.monotonic() when it is read, and the server's own timestamp where the event has
one. The benchmark reads events in one thread, in pump(), and blocks only in select() on the connection, so a
stamp lags the event by well under a millisecond.
"""

import ctypes
import ctypes.util
import select
import time
from dataclasses import dataclass

_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
_xtest = ctypes.CDLL(ctypes.util.find_library("Xtst"))

Window = ctypes.c_ulong
Atom = ctypes.c_ulong

PROPERTY_CHANGE_MASK = 1 << 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
PROPERTY_NOTIFY = 28
CLIENT_MESSAGE = 33
PROPERTY_NEW_VALUE = 0
IS_VIEWABLE = 2
XFIXES_SET_SELECTION_OWNER_MASK = 1
XFIXES_SELECTION_WINDOW_DESTROY_MASK = 2
XFIXES_SELECTION_CLIENT_CLOSE_MASK = 4
XFIXES_SELECTION_NOTIFY = 0
ANY_PROPERTY_TYPE = 0
SOURCE_PAGER = 2
XA_INTEGER = 19
PROP_MODE_REPLACE = 0
STAMP = "RELAYPAD_BENCH_STAMP"


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class _XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("atom", Atom), ("time", ctypes.c_ulong),
                ("state", ctypes.c_int)]


class _XFixesSelectionNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("subtype", ctypes.c_int), ("owner", Window),
                ("selection", Atom), ("timestamp", ctypes.c_ulong), ("selection_timestamp", ctypes.c_ulong)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.restype = Window
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
_xlib.XInternAtom.restype = Atom
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XGetAtomName.restype = ctypes.c_void_p
_xlib.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom, ctypes.POINTER(Atom),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(_XWindowAttributes)]
_xlib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                             ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
_xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(Window), ctypes.POINTER(ctypes.c_int)]
_xlib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
_xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
_xlib.XStringToKeysym.restype = ctypes.c_ulong
_xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
_xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
_xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XCreateSimpleWindow.restype = Window
_xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_char_p, ctypes.c_int]
_xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
_xfixes.XFixesSelectSelectionInput.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_ulong]
_xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_ulong]

# Windows vanish between listing and querying: the error is expected and ignored, never fatal.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
_xlib.XSetErrorHandler(_ERROR_HANDLER)


@dataclass(frozen=True)
class PropertyChange:
    received: float  # time.monotonic()
    server_time: int  # milliseconds, the server's clock
    window: int
    atom: str
    deleted: bool
    value: tuple = ()  # for a tracked property, its value read on arrival


@dataclass(frozen=True)
class SelectionChange:
    received: float
    server_time: int
    selection: str
    owner: int  # 0 when the selection has no owner any more


class XClient:
    """One connection. Events selected with the watch_* calls are collected by pump() into events."""

    def __init__(self, display_name):
        self._display = _xlib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display_name}")
        self.root = _xlib.XDefaultRootWindow(self._display)
        self._fd = _xlib.XConnectionNumber(self._display)
        self._atoms = {}
        self._atom_names = {}
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _xfixes.XFixesQueryExtension(self._display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no XFIXES")
        self._xfixes_event = event_base.value + XFIXES_SELECTION_NOTIFY
        self.events = []
        self._tracked = set()
        self.stamp_window = None

    def close(self):
        if self._display:
            _xlib.XCloseDisplay(self._display)
            self._display = None

    # --- atoms and properties ----------------------------------------------------------------------------

    def atom(self, name):
        if name not in self._atoms:
            value = _xlib.XInternAtom(self._display, name.encode(), 0)
            self._atoms[name] = value
            self._atom_names[value] = name
        return self._atoms[name]

    def atom_name(self, atom):
        if atom not in self._atom_names:
            pointer = _xlib.XGetAtomName(self._display, atom)
            self._atom_names[atom] = ctypes.string_at(pointer).decode("latin-1") if pointer else ""
            if pointer:
                _xlib.XFree(pointer)
        return self._atom_names[atom]

    def _property(self, window, name, wanted_format, read):
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = _xlib.XGetWindowProperty(self._display, window, self.atom(name), 0, 65536, 0, ANY_PROPERTY_TYPE,
                                          ctypes.byref(actual_type), ctypes.byref(actual_format),
                                          ctypes.byref(count), ctypes.byref(remaining), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            return read(data, count.value) if actual_format.value == wanted_format else None
        finally:
            _xlib.XFree(data)

    def cardinals(self, window, name):
        """A property of format 32 (windows, atoms, cardinals) as a list; [] when it is missing."""
        values = self._property(window, name, 32,
                                lambda data, count: list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count]))
        return values or []

    def utf8(self, window, name):
        """A property of format 8 as text (_NET_WM_NAME); None when it is missing."""
        data = self._property(window, name, 8, ctypes.string_at)
        return None if data is None else data.decode("utf-8", "replace")

    def active_window(self):
        active = self.cardinals(self.root, "_NET_ACTIVE_WINDOW")
        return active[0] if active else 0

    def client_windows(self):
        return self.cardinals(self.root, "_NET_CLIENT_LIST")

    def window_pid(self, window):
        pid = self.cardinals(window, "_NET_WM_PID")
        return pid[0] if pid else None

    def client_of(self, pid):
        """The managed window of process pid, once it is viewable; None before."""
        for window in self.client_windows():
            if self.window_pid(window) == pid and self.viewable(window):
                return window
        return None

    def viewable(self, window):
        attributes = _XWindowAttributes()
        if not _xlib.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def _query_tree(self, window):
        """(parent, children) of window; (0, []) when it has gone."""
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _xlib.XQueryTree(self._display, window, ctypes.byref(root), ctypes.byref(parent),
                                ctypes.byref(children), ctypes.byref(count)):
            return 0, []
        kids = list(children[:count.value])
        if children:
            _xlib.XFree(children)
        return parent.value, kids

    def window_tree(self, window):
        """The window and all its descendants."""
        found = [window]
        for child in self._query_tree(window)[1]:
            found.extend(self.window_tree(child))
        return found

    def has_focus(self, window):
        """True when the keyboard focus is on window or inside it."""
        focus, revert = Window(), ctypes.c_int()
        _xlib.XGetInputFocus(self._display, ctypes.byref(focus), ctypes.byref(revert))
        current = focus.value
        while current not in (0, 1, self.root):  # None, PointerRoot
            if current == window:
                return True
            current = self._query_tree(current)[0]
        return False

    # --- watching ----------------------------------------------------------------------------------------

    def watch_properties(self, window):
        _xlib.XSelectInput(self._display, window, PROPERTY_CHANGE_MASK)
        _xlib.XFlush(self._display)

    def watch_root(self):
        """The root's properties, and its children's mapping, so that pump() wakes when a window is shown."""
        _xlib.XSelectInput(self._display, self.root, PROPERTY_CHANGE_MASK | SUBSTRUCTURE_NOTIFY_MASK)
        _xlib.XFlush(self._display)

    def track(self, *names):
        """Properties of format 32 whose value each PropertyChange of them carries."""
        self._tracked.update(names)

    def watch_selections(self, *names):
        mask = (XFIXES_SET_SELECTION_OWNER_MASK | XFIXES_SELECTION_WINDOW_DESTROY_MASK
                | XFIXES_SELECTION_CLIENT_CLOSE_MASK)
        for name in names:
            _xfixes.XFixesSelectSelectionInput(self._display, self.root, self.atom(name), mask)
        _xlib.XFlush(self._display)

    def pump(self, timeout):
        """Waits up to timeout seconds for events and collects all that have arrived; returns how many."""
        if not _xlib.XPending(self._display):
            select.select([self._fd], [], [], timeout)
        collected = 0
        event = _XEvent()
        while _xlib.XPending(self._display):
            _xlib.XNextEvent(self._display, ctypes.byref(event))
            received = time.monotonic()
            if event.type == PROPERTY_NOTIFY:
                change = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XPropertyEvent)).contents
                name = self.atom_name(change.atom)
                value = tuple(self.cardinals(change.window, name)) if name in self._tracked else ()
                self.events.append(PropertyChange(received, change.time, change.window, name,
                                                  change.state != PROPERTY_NEW_VALUE, value))
            elif event.type == self._xfixes_event:
                change = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XFixesSelectionNotifyEvent)).contents
                self.events.append(SelectionChange(received, change.timestamp, self.atom_name(change.selection),
                                                   change.owner))
            collected += 1
        return collected

    def pump_for(self, seconds):
        """Collects events for the whole of seconds."""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            self.pump(left)

    def take_events(self):
        events, self.events = self.events, []
        return events

    def wait_for(self, predicate, what, timeout=20.0, poll=0.0005):
        """Pumps events until predicate() is true; its value is returned."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}")
            self.pump(min(poll, remaining))

    # --- acting ------------------------------------------------------------------------------------------

    def activate(self, window):
        """Asks the window manager to activate window, as a pager does."""
        event = _XEvent()
        message = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XClientMessageEvent)).contents
        message.type = CLIENT_MESSAGE
        message.window = window
        message.message_type = self.atom("_NET_ACTIVE_WINDOW")
        message.format = 32
        message.data[0] = SOURCE_PAGER
        _xlib.XSendEvent(self._display, self.root, 0, SUBSTRUCTURE_REDIRECT_MASK | SUBSTRUCTURE_NOTIFY_MASK,
                         ctypes.byref(event))
        _xlib.XFlush(self._display)

    def keycode(self, keysym_name):
        return _xlib.XKeysymToKeycode(self._display, _xlib.XStringToKeysym(keysym_name.encode()))

    def key_event(self, keysym_name, press):
        """One XTest key press or release, sent at once."""
        _xtest.XTestFakeKeyEvent(self._display, self.keycode(keysym_name), 1 if press else 0, 0)
        _xlib.XFlush(self._display)

    def key_down(self, keysym_name):
        keys = (ctypes.c_char * 32)()
        _xlib.XQueryKeymap(self._display, keys)
        code = self.keycode(keysym_name)
        return bool(keys.raw[code // 8] & (1 << (code % 8)))

    def stamped_key_event(self, keysym_name, press):
        """A key event as key_event(), just after a change of a property of a window of this client's own: the
        PropertyChange (window stamp_window, atom STAMP) carries the server's time of the key event."""
        if self.stamp_window is None:
            self.stamp_window = _xlib.XCreateSimpleWindow(self._display, self.root, 0, 0, 1, 1, 0, 0, 0)
            self.watch_properties(self.stamp_window)
        _xlib.XChangeProperty(self._display, self.stamp_window, self.atom(STAMP), XA_INTEGER, 8,
                              PROP_MODE_REPLACE, b"", 0)
        self.key_event(keysym_name, press)

    def move_pointer(self, x, y):
        """Moves the pointer as a mouse does (XTest motion, not a warp)."""
        _xtest.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        _xlib.XSync(self._display, 0)
