#!/usr/bin/env python3
# A GTK 3 text field for the wayland tests: it writes its whole text to the file on every change, through a
# file renamed into place so a reader never sees half of it. The empty file tells the test the field has the
# keyboard focus.
# Usage: gtk_field.py FILE TITLE
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def write(path, text):
    part = path + ".part"
    with open(part, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(part, path)


def main():
    if len(sys.argv) != 3:
        return 2
    path, title = sys.argv[1], sys.argv[2]
    window = Gtk.Window(title=title)
    window.set_default_size(400, 300)
    window.connect("destroy", Gtk.main_quit)
    view = Gtk.TextView()
    buffer = view.get_buffer()
    buffer.connect("changed", lambda b: write(path, b.get_text(b.get_start_iter(), b.get_end_iter(), True)))

    def focused(*_):
        if not os.path.exists(path):
            write(path, "")
        return False

    view.connect("focus-in-event", focused)
    window.add(view)
    window.show_all()
    view.grab_focus()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
