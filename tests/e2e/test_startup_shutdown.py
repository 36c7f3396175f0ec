"""Start-up without a settings file, and the two ways out: the menu's access keys and the window manager."""

import os

import harness

DEFAULT_OPTIONS = {**{flag: "Yes" for flag in harness.FLAG_KEYS},
                   "HistoryNo": " 8", "ClipHistoryNo": " 8", "SendTextKey": "<＜"}


class StartupShutdownTest(harness.RelayPadTestCase):
    def test_first_run_shows_the_design_frame_in_the_stopped_state(self):
        app = self.start_relaypad()

        self.assertEqual(app.title(), "RelayPad - [停止中]")
        # 1020, 1524, 4764, 4572 twips.
        self.assertOuterGeometry(app, (68, 102, 318, 305))
        # The target list, both histories and the edit text.
        self.assertEqual(len(app.wait_for_fields(4)), 4, "fields shown")
        self.assertFalse(os.path.exists(self.settings_path), "the settings file is written at exit only")

    def test_shutdown_writes_every_option_and_the_frame_position(self):
        ways_out = {
            "menu 編集(&E) 終了(&X)": lambda app: app.exit_through_menu(),
            "window manager close": lambda app: app.close_through_window_manager(),
        }
        for way, leave in ways_out.items():
            with self.subTest(way=way):
                if os.path.exists(self.settings_path):
                    os.remove(self.settings_path)
                app = self.start_relaypad()
                outer = app.wait_for_outer_geometry(harness.outer_pixels(harness.DESIGN_OUTER_TWIPS))

                self.assertExitedNormally(leave(app), app)

                sections = self.read_settings()
                self.assertStoredOptions(sections, DEFAULT_OPTIONS)
                self.assertMainPosMatches(sections.get("Window", {}).get("MainPos", ""), outer)

    def test_every_start_is_in_the_stopped_state(self):
        app = self.start_relaypad()
        app.wait_until_active()
        self.desktop.key("alt+s")  # 開始!(&S)
        self.assertEqual(harness.poll_for("RelayPad - [動作中]", app.title), "RelayPad - [動作中]")
        self.assertExitedNormally(app.exit_through_menu(), app)

        self.assertEqual(self.start_relaypad().title(), "RelayPad - [停止中]")

    def test_settings_default_to_the_config_folder_in_home(self):
        app = self.start_relaypad(XDG_CONFIG_HOME=None)

        self.assertExitedNormally(app.exit_through_menu(), app)

        sections = self.read_settings(os.path.join(self.home, ".config", "relaypad", "RELAYPAD.INI"))
        self.assertStoredOptions(sections, DEFAULT_OPTIONS)


if __name__ == "__main__":
    harness.main()
