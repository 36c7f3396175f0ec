"""What the fault tests need beyond the end-to-end harness (../e2e/harness.py), built on top of it.

A clipboard owner (helpers/ClipboardOwner.cpp) serves exact bytes and can break off a transfer; a window helper
(helpers/TitledWindow.cpp) carries ill-formed titles. Which message a message box shows is told by comparing
its pixels with a box whose message is known. A field "shows text" when its white band holds dark pixels.

The helpers' paths come from the environment (RELAYPAD_FAULT_CLIPBOARD_OWNER, RELAYPAD_FAULT_TITLED_WINDOW),
as CTest sets them. Run a test file as: python3 test_x.py PATH_TO_RELAYPAD [FAILURE_SCREENSHOT_DIR]
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import harness  # noqa: E402

HELPER_VARIABLES = ("RELAYPAD_FAULT_CLIPBOARD_OWNER", "RELAYPAD_FAULT_TITLED_WINDOW")
# Inside a field's white band: clear of the caret of an empty field on the left, of the combo boxes' arrows and
# the edit box's scroll bar on the right.
FIELD_LEFT_INSET = 16
FIELD_RIGHT_INSET = 38
INK_LEVEL = 128  # a channel below this is text, not the field's white or a light border


def wait_for_window_manager(desktop):
    """Openbox shows itself before it has set up: a window mapped then is never managed. The stacking list is
    among the last things it sets up."""
    harness.wait_until(lambda: desktop.root_property("_NET_CLIENT_LIST_STACKING") is not None,
                       "openbox to finish its start")


def _open_menu(app):
    app.open_menu("e")


def _show_message_box(app):
    app.desktop.key("alt+x", "shift+Return")  # no target window
    app.wait_for_dialog("the message box")


# Where RelayPad may wait for the user when something from outside ends it: {name: puts a started one there}.
WAITING_STATES = {"idle": lambda app: None, "menu open": _open_menu, "message box shown": _show_message_box}


class Helper:
    """A started helper program; what it prints goes to a file, read line by line."""

    def __init__(self, command, env, log_dir, name):
        descriptor, self.stdout_path = tempfile.mkstemp(dir=log_dir, prefix=f"{name}-", suffix=".out")
        os.close(descriptor)
        self.stderr_path = self.stdout_path[:-len(".out")] + ".err"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = harness.spawn(command, env=env, stdout=out, stderr=err)
        self.name = name

    def lines(self):
        with open(self.stdout_path, "rb") as out:
            return out.read().decode("ascii", "replace").splitlines()

    def wait_for(self, line, count=1, timeout=harness.TIMEOUT_SECONDS):
        def printed():
            if self.lines().count(line) >= count:
                return True
            if self.process.poll() is not None:
                with open(self.stderr_path, "rb") as err:
                    raise AssertionError(f"{self.name} ended with {self.process.returncode} before printing "
                                         f"{line!r}: {err.read().decode('utf-8', 'replace')}")
            return False
        harness.wait_until(printed, f"{count} x {line!r} from {self.name}", timeout)

    def kill(self):
        harness._kill_group(self.process)


class FaultTestCase(harness.RelayPadTestCase):
    """RelayPadTestCase with a byte-exact clipboard owner, ill-formed titles, messages and fields on screen."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wait_for_window_manager(cls.desktop)

    # --- programs beside RelayPad -----------------------------------------------------------------------

    def start_helper(self, command, name):
        helper = Helper(command, self.desktop.environment(), self.scratch, name)
        self.addCleanup(helper.kill)
        return helper

    def own_clipboard(self, data, *mode):
        """A clipboard owner serving data (bytes) as UTF8_STRING; mode as the helper takes it."""
        path = os.path.join(self.scratch, "clipboard-text")
        with open(path, "wb") as text:
            text.write(data)
        owner = self.start_helper([os.environ["RELAYPAD_FAULT_CLIPBOARD_OWNER"], path, *map(str, mode)],
                                  "clipboard-owner")
        owner.wait_for("owner")
        return owner

    def start_titled_window(self, net_wm_name, wm_name_type, wm_name):
        """A window with exactly these title bytes (an empty net_wm_name leaves _NET_WM_NAME out), once framed."""
        window = self.start_helper([os.environ["RELAYPAD_FAULT_TITLED_WINDOW"], net_wm_name, wm_name_type,
                                    wm_name], "titled-window")
        window.wait_for("mapped")
        window.handle = harness.wait_until(lambda: self.desktop.framed_client(window.process.pid, ""),
                                           "the titled window to be framed")
        return window

    # --- RelayPad's windows -----------------------------------------------------------------------------

    def close_message_box(self, app, box):
        self.desktop.key("Return")  # OK has the focus
        harness.wait_until(lambda: box not in app.dialogs(), "the message box to close")

    def no_target_message_pixels(self, app):
        """The client pixels of the box "転送対象ウィンドウが存在しません．", which a delivery without a target
        shows. Leaves the edit box focused, its text unchanged and the target field empty."""
        app.set_target("")
        self.desktop.key("alt+x", "shift+Return")
        box = app.wait_for_dialog("the message box")
        pixels = self.client_pixels(box)
        self.close_message_box(app, box)
        return pixels

    def clipboard_text(self):
        """The clipboard's UTF8_STRING bytes; None while no program owns it."""
        return self.desktop.read_selection("UTF8_STRING")

    def client_pixels(self, window):
        """RGB bytes of the window's client area."""
        return self.desktop.image(*self.desktop.client_geometry(window))

    def field_regions(self, app, count=4):
        """The inside of each field shown on the screen, top to bottom, found while all of them are still empty:
        (left, top, width, height)."""
        self.assertEqual(len(app.wait_for_fields(count)), count, "fields shown")
        return [(left + FIELD_LEFT_INSET, top + 2, width - FIELD_LEFT_INSET - FIELD_RIGHT_INSET, height - 4)
                for left, top, width, height in app.field_rects(count)]

    def shows_text(self, region):
        return min(self.desktop.image(*region), default=255) < INK_LEVEL

    def wait_until_shows_text(self, region, what, timeout=harness.TIMEOUT_SECONDS):
        harness.wait_until(lambda: self.shows_text(region), what, timeout)

    def assertStillWorks(self, app):
        """RelayPad still runs, answers its menu and ends normally through 編集(&E) 終了(&X)."""
        self.assertIsNone(app.process.poll(), f"relaypad ended: {app.stderr()}")
        self.exit_normally(app)


def main():
    missing = [name for name in HELPER_VARIABLES if not os.access(os.environ.get(name, ""), os.X_OK)]
    if missing:
        sys.exit(f"set {', '.join(missing)} to the helper programs built beside relaypad (CTest does)")
    harness.main()
