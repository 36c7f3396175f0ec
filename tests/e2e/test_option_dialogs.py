"""The three option dialogs, opened through the menu's access keys, changed with their access keys and closed with
OK (Enter): the changed values are in the settings file after exit. The environment dialog refuses history
counts outside 1..32 with a message box, keeps itself open and puts the focus into the first invalid field."""

import harness

DESKTOP_POINT = (900, 800)  # the pointer rests there, off RelayPad (AutoActive may be on)
OPTION_MENU = "o"  # ｵﾌﾟｼｮﾝ(&O)


class OptionDialogTest(harness.RelayPadTestCase):
    def start(self, options):
        self.desktop.move_pointer(*DESKTOP_POINT)
        self.write_settings("[Option]\n" + "".join(f"{key}={value}\n" for key, value in options.items()))
        app = self.start_relaypad()
        self.desktop.activate_and_wait(app.frame())
        return app

    def open_dialog(self, app, access_key, caption):
        app.open_menu(OPTION_MENU)
        self.desktop.key(access_key)
        dialog = app.wait_for_dialog(caption)
        self.assertEqual(self.desktop.window_title(dialog), caption)
        return dialog

    def toggle(self, dialog, *access_keys):
        """Each check box's access key in turn, once the one before has toggled its box."""
        for access_key in access_keys:
            drawn = self.desktop.image(*self.desktop.client_geometry(dialog))
            self.desktop.key(f"alt+{access_key}")
            images = [drawn]

            def toggled():
                images.append(self.desktop.image(*self.desktop.client_geometry(dialog)))
                return images[-1] != drawn and harness.holds_for(
                    lambda: self.desktop.image(*self.desktop.client_geometry(dialog)) == images[-1], 0.25)
            harness.wait_until(toggled, f"Alt+{access_key} to toggle its check box")

    def press_ok(self, app, dialog):
        self.desktop.key("Return")
        harness.wait_until(lambda: dialog not in self.desktop.client_windows(), "the dialog to close")

    def exit_and_read_options(self, app):
        self.exit_normally(app)
        return self.read_settings()["Option"]

    def test_action_options(self):
        before = {"TransWnd": "Yes", "ClrText": "No", "AutoActive": "No", "AutoDeactive": "Yes", "SendByClip": "No"}
        app = self.start(before)
        dialog = self.open_dialog(app, "a", "動作オプション")  # 動作(&A)...
        # 転送ｳｨﾝﾄﾞｳ自動設定(&W), 開始時にﾃｷｽﾄｸﾘｱ(&C), ﾏｳｽによるｱｸﾃｨﾌﾞｳｨﾝﾄﾞｳ切り替え(&M),
        # ﾏｳｽ移動による前ｳｨﾝﾄﾞｳ自動復帰(&R), ｸﾘｯﾌﾟﾎﾞｰﾄﾞ経由の転送(&B)
        self.toggle(dialog, "w", "c", "m", "r", "b")
        self.press_ok(app, dialog)

        flipped = {key: {"Yes": "No", "No": "Yes"}[value] for key, value in before.items()}
        options = self.exit_and_read_options(app)
        self.assertEqual({key: options[key] for key in flipped}, flipped)

    def test_an_access_key_and_enter_right_after_keep_the_change(self):
        app = self.start({"TransWnd": "No"})
        dialog = self.open_dialog(app, "a", "動作オプション")
        self.desktop.key("alt+w", "Return")  # 転送ｳｨﾝﾄﾞｳ自動設定(&W), then OK a few milliseconds later
        harness.wait_until(lambda: dialog not in self.desktop.client_windows(), "the dialog to close")
        self.assertEqual(self.exit_and_read_options(app)["TransWnd"], "Yes")

    def test_view_options_apply_at_once(self):
        app = self.start({"Top": "No", "ViewToolBar": "Yes", "ViewHistory": "Yes", "ViewClip": "Yes"})
        self.assertEqual(len(app.wait_for_fields(4)), 4, "fields shown")
        dialog = self.open_dialog(app, "v", "表示オプション")  # 表示(&V)...
        # 常に前面に表示(&T), ﾂｰﾙﾊﾞｰを表示(&B), 転送履歴を表示(&H)
        self.toggle(dialog, "t", "b", "h")
        self.press_ok(app, dialog)

        self.assertEqual(len(app.wait_for_fields(3)), 3, "fields shown without the transfer history")
        harness.wait_until(lambda: "_NET_WM_STATE_ABOVE" in self.desktop.window_state(app.frame()),
                           "the frame to stay above the others")
        options = self.exit_and_read_options(app)
        self.assertEqual({key: options[key] for key in ("Top", "ViewToolBar", "ViewHistory", "ViewClip")},
                         {"Top": "Yes", "ViewToolBar": "No", "ViewHistory": "No", "ViewClip": "Yes"})

    def test_environment_options(self):
        app = self.start({})
        dialog = self.open_dialog(app, "e", "環境オプション")  # 環境(&E)...
        for access_key, typed in (("h", "5"), ("b", "12"), ("t", "  #$")):  # the labels' access keys
            self.desktop.key(f"alt+{access_key}", "ctrl+a", "BackSpace")
            self.desktop.run("xdotool", "type", typed)
        self.press_ok(app, dialog)

        options = self.exit_and_read_options(app)
        # The transfer request text loses its leading blanks.
        self.assertEqual({key: options[key] for key in ("HistoryNo", "ClipHistoryNo", "SendTextKey")},
                         {"HistoryNo": " 5", "ClipHistoryNo": " 12", "SendTextKey": "#$"})

    def test_environment_dialog_refuses_counts_outside_1_to_32(self):
        # (typed into 転送履歴数, into ｸﾘｯﾌﾟﾎﾞｰﾄﾞの履歴数; each refusal: the message's field and what is typed
        # instead into the field that then has the focus; the values stored at the end)
        cases = {
            "0 transfers": (("0", "8"), [("transfer", "4")], (" 4", " 8")),
            "33 transfers": (("33", "8"), [("transfer", "32")], (" 32", " 8")),
            "0 clipboard texts": (("8", "0"), [("clipboard", "6")], (" 8", " 6")),
            "both invalid, the transfer history first": (("0", "33"), [("transfer", "4"), ("clipboard", "6")],
                                                         (" 4", " 6")),
        }
        message_images = {"transfer": set(), "clipboard": set()}
        for name, ((history_no, clip_history_no), refusals, stored) in cases.items():
            with self.subTest(name):
                app = self.start({})
                dialog = self.open_dialog(app, "e", "環境オプション")
                for access_key, typed in (("h", history_no), ("b", clip_history_no)):
                    self.desktop.key(f"alt+{access_key}", "ctrl+a", "BackSpace")
                    self.desktop.run("xdotool", "type", typed)
                for message, fixed in refusals:
                    self.desktop.key("Return")
                    box = self.wait_for_message_box(app, dialog)
                    message_images[message].add(self.desktop.image(*self.desktop.client_geometry(box)))
                    self.desktop.key("Return")  # the box's OK
                    harness.wait_until(lambda: self.desktop.active_window() == dialog, "the dialog to stay")
                    # The refused field has the focus: what is typed now replaces its text.
                    self.desktop.key("ctrl+a", "BackSpace")
                    self.desktop.run("xdotool", "type", fixed)
                self.press_ok(app, dialog)

                options = self.exit_and_read_options(app)
                self.assertEqual((options["HistoryNo"], options["ClipHistoryNo"]), stored)
        # Each message box shows one of two texts, the same for every refusal of its field.
        self.assertEqual([len(images) for images in message_images.values()], [1, 1])
        self.assertNotEqual(message_images["transfer"], message_images["clipboard"])

    def test_each_dialog_opens_at_one_size_and_place_every_time(self):
        app = self.start({})
        for access_key, caption in (("a", "動作オプション"), ("v", "表示オプション"), ("e", "環境オプション")):
            with self.subTest(caption):
                openings = []
                for _ in range(2):
                    dialog = self.open_dialog(app, access_key, caption)
                    openings.append(self.desktop.outer_geometry(dialog))
                    self.desktop.key("Escape")
                    harness.wait_until(lambda: dialog not in self.desktop.client_windows(), "the dialog to close")
                self.assertEqual(openings[0], openings[1])

    def wait_for_message_box(self, app, dialog):
        def message_box():
            others = [window for window in app.dialogs() if window != dialog]
            return others[0] if len(others) == 1 and self.desktop.active_window() == others[0] else None
        box = harness.wait_until(message_box, "a message box over the dialog")
        self.assertIn("_NET_WM_STATE_MODAL", self.desktop.window_state(box))
        return box


if __name__ == "__main__":
    harness.main()
