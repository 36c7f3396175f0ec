"""The popup menus of the edit box and the two histories: opened by a right click over the field at the pointer,
none elsewhere, closed by Escape, and their items run the commands.

A right click comes quick (xdotool click, as a touchpad's tap) or as a hand makes it, the button let go once the
menu shows; neither closes the menu or chooses the item under the pointer. Items are chosen with Down and the
keypad's Enter."""

import harness

NOTHING_HAPPENS_SECONDS = 0.5
TARGET_LIST, TRANSFER_HISTORY, CLIP_HISTORY, EDIT_BOX = range(4)  # the fields shown, from the top
EDIT_MENU_ITEMS = ("ｳｨﾝﾄﾞｳに移動", "ｳｨﾝﾄﾞｳにｺﾋﾟｰ", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", "ｸﾘｱ")
HISTORY_MENU_ITEMS = ("ｳｨﾝﾄﾞｳにｺﾋﾟｰ", "編集ﾃｷｽﾄにｺﾋﾟｰ", "履歴ｸﾘｱ")


class PopupMenuTest(harness.RelayPadTestCase):
    # How far the menu's corner may lie from the pointer, in screen pixels: a busy pass may see the move's last
    # pixel missing, and on a scaled screen a point is rounded to the forms' coarser pixels.
    pointer_slack = 1

    def setUp(self):
        super().setUp()
        self.write_settings("[Option]\nAutoActive=No\nAutoDeactive=No\n")
        self.app = self.start_relaypad()
        self.desktop.activate_and_wait(self.app.frame())
        self.fields = self.app.field_rects()

    def field_point(self, field):
        left, top, _, height = self.fields[field]
        return left + 30, top + height // 2

    def label_point(self, field):
        """On the label above the field: it ends 3 pixels above the field and is 14 pixels high."""
        left, top, _, _ = self.fields[field]
        return left + 20, top - 10

    def right_press(self, x, y):
        self.desktop.move_pointer(x, y)
        self.desktop.run("xdotool", "mousedown", "3")
        self.addCleanup(self.desktop.run, "xdotool", "mouseup", "3")

    def right_click(self, x, y, quick=False):
        """Returns the popup menu that opened, once it stays open with the button let go."""
        if quick:
            self.desktop.click(3, x, y)
        else:
            self.right_press(x, y)

        def settled_popup():
            popups = self.app.popups()
            return popups if popups and harness.holds_for(lambda: self.app.popups() == popups, 0.2) else None
        popups = harness.wait_until(settled_popup, f"a popup menu at {x}, {y}")
        if not quick:
            self.desktop.run("xdotool", "mouseup", "3")
            self.assertTrue(harness.holds_for(lambda: self.app.popups() == popups, 0.2),
                            "the menu open once the button is let go")
        self.assertEqual(len(popups), 1, "popup menus open")
        return popups[0]

    def choose(self, field, item):
        menu = EDIT_MENU_ITEMS if field == EDIT_BOX else HISTORY_MENU_ITEMS
        self.right_click(*self.field_point(field))
        self.desktop.key(*["Down"] * (menu.index(item) + 1), "KP_Enter")
        harness.wait_until(lambda: not self.app.popups(), "the popup menu to close")

    def assertEditText(self, expected):
        """～ｺﾋﾟｰ(&P) puts the edit box's text on the clipboard, where it is read."""
        self.desktop.activate_and_wait(self.app.frame())
        self.app.open_menu("t")
        self.desktop.key("p")
        self.assertEqual(harness.poll_for(expected.encode(), self.desktop.read_selection), expected.encode(),
                         "the edit box's text")

    def test_right_click_over_each_working_field_opens_its_menu_at_the_pointer(self):
        self.app.type_into_edit_box("kept")
        heights = {}
        for name, field in (("edit box", EDIT_BOX), ("transfer history", TRANSFER_HISTORY),
                            ("clipboard history", CLIP_HISTORY)):
            for quick in (True, False):
                with self.subTest(field=name, quick=quick):
                    x, y = self.field_point(field)
                    popup = self.right_click(x, y, quick)
                    left, top, _, heights[field] = self.desktop.client_geometry(popup)
                    self.assertAlmostEqual(left, x, delta=self.pointer_slack, msg="the menu's left edge")
                    if field != EDIT_BOX:  # near the frame's bottom edge the edit box's menu is moved up
                        self.assertAlmostEqual(top, y, delta=self.pointer_slack, msg="the menu's top edge")
                    self.desktop.key("Escape")
                    harness.wait_until(lambda: not self.app.popups(), "Escape to close the menu")
        # Five items and two separators, against three items and one.
        self.assertGreater(heights[EDIT_BOX], heights[TRANSFER_HISTORY])
        self.assertEqual(heights[TRANSFER_HISTORY], heights[CLIP_HISTORY])
        self.assertEditText("kept")  # no item was chosen by letting go of the button
        self.exit_normally(self.app)

    def test_a_press_and_release_sent_together_opens_the_menu_every_time(self):
        # No pass of the idle loop can see the button down: the press is known from the input events.
        x, y = self.field_point(EDIT_BOX)
        self.desktop.move_pointer(x, y)
        for attempt in range(5):
            with self.subTest(attempt=attempt):
                self.desktop.click_at_once(3)
                popup = harness.wait_until(self.app.popups, "the popup menu of a click too short to be seen")[0]
                left, _, _, _ = self.desktop.client_geometry(popup)
                self.assertAlmostEqual(left, x, delta=self.pointer_slack, msg="the menu's left edge")
                self.desktop.key("Escape")
                harness.wait_until(lambda: not self.app.popups(), "Escape to close the menu")
        self.exit_normally(self.app)

    def test_right_click_over_a_label_or_the_target_list_opens_no_menu(self):
        places = {f"label above field {field}": self.label_point(field) for field in range(4)}
        places["target list"] = self.field_point(TARGET_LIST)
        for name, point in places.items():
            with self.subTest(place=name):
                self.right_press(*point)
                self.assertTrue(harness.holds_for(lambda: not self.app.popups(), NOTHING_HAPPENS_SECONDS),
                                "no popup menu")
                self.desktop.run("xdotool", "mouseup", "3")
        self.exit_normally(self.app)

    def test_edit_box_menu_copies_to_the_clipboard_and_clears(self):
        self.app.type_into_edit_box("edit text")

        self.choose(EDIT_BOX, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ")
        self.assertEqual(harness.poll_for(b"edit text", self.desktop.read_selection), b"edit text",
                         "the clipboard")
        self.choose(EDIT_BOX, "ｸﾘｱ")
        self.assertEditText("")
        self.exit_normally(self.app)

    def clear_edit_box(self):
        self.desktop.activate_and_wait(self.app.frame())
        self.app.open_menu("e")
        self.desktop.key("c")  # 編集ﾃｷｽﾄｸﾘｱ(&C)

    def test_history_menus_bring_their_text_into_the_edit_box(self):
        self.app.type_into_edit_box("from the history")
        self.assertEditText("from the history")  # ～ｺﾋﾟｰ(&P) has entered it in the transfer history
        self.clear_edit_box()
        self.app.type_into_edit_box("replaced")
        self.choose(TRANSFER_HISTORY, "編集ﾃｷｽﾄにｺﾋﾟｰ")  # replaces the whole text
        # Another text on the clipboard first, so that the check reads the copy it asks for, not the one before.
        self.copy_while_stopped(self.app, b"between")
        self.assertEditText("from the history")

        self.copy_while_stopped(self.app, b"XY")  # the clipboard history's newest entry
        self.clear_edit_box()
        self.app.type_into_edit_box("ab")
        self.choose(CLIP_HISTORY, "編集ﾃｷｽﾄにｺﾋﾟｰ")  # inserted at the caret
        self.assertEditText("abXY")
        self.exit_normally(self.app)


if __name__ == "__main__":
    harness.main()
