"""The keyboard alone: F10, and Alt pressed and let go by itself, enter the menu bar as in the desktop's own
programs; Escape leaves it."""

import harness


class MenuBarKeysTest(harness.RelayPadTestCase):
    def test_f10_and_alt_alone_enter_the_menu_bar(self):
        app = self.start_relaypad()
        self.desktop.activate_and_wait(app.frame())
        app.wait_until_active()
        # F10 opens the first menu at once; after Alt alone, Down opens the menu it highlighted.
        for keys in (("F10",), ("alt", "Down")):
            with self.subTest(keys=keys):
                self.desktop.key(*keys)
                harness.wait_until(app.menu_open, "the menu 編集(&E) to open")
                self.desktop.key("Escape", "Escape")
                harness.wait_until(lambda: not app.menu_open(), "the menu to close")


if __name__ == "__main__":
    harness.main()
