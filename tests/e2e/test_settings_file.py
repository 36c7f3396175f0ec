"""Settings files written by hand, carried over, broken or unwritable, as the next start and exit see them."""

import os

import harness

DESIGN_OUTER = harness.outer_pixels(harness.DESIGN_OUTER_TWIPS)


class SettingsFileTest(harness.RelayPadTestCase):
    def start_with(self, settings):
        self.write_settings(settings)
        return self.start_relaypad()

    def exit_and_read(self, app):
        self.assertExitedNormally(app.exit_through_menu(), app)
        return self.read_settings()

    def test_hand_written_file_is_honoured_and_rewritten_in_stored_form(self):
        app = self.start_with(
            "; kept by hand\n"
            "[Window]\n"
            "MainPos=1500 1500 6000 5000\n"
            "[Option]\n"
            "ViewToolBar=No\n"
            "ClrText=yes\n"
            "HistoryNo=5\n"
            "ClipHistoryNo=20\n"
            "SendTextKey=<\n"
            "[Other]\n"
            "Kept=as it was\n")

        self.assertEqual(app.title(), "RelayPad - [停止中]")
        self.assertOuterGeometry(app, (100, 100, 400, 333))
        outer = app.outer_geometry()
        sections = self.exit_and_read(app)

        self.assertStoredOptions(sections, {
            "ViewToolBar": "No", "ClrText": "No", "HistoryNo": " 5", "ClipHistoryNo": " 20", "SendTextKey": "<",
            "Top": "Yes", "TransWnd": "Yes", "AutoActive": "Yes", "AutoDeactive": "Yes", "SendByClip": "Yes",
            "ViewHistory": "Yes", "ViewClip": "Yes"})
        self.assertMainPosMatches(sections["Window"]["MainPos"], outer)
        self.assertEqual(sections.get("Other"), {"Kept": "as it was"})
        self.assertIn(b"; kept by hand", self.read_settings_bytes())

    def test_view_options_decide_the_toolbar_and_the_fields_shown(self):
        cases = [
            # ([Option] lines, fields shown, toolbar shown)
            ("", 4, True),
            ("ViewToolBar=No\n", 4, False),
            ("ViewHistory=No\n", 3, True),
            ("ViewClip=No\n", 3, True),
            ("ViewToolBar=No\nViewHistory=No\nViewClip=No\n", 2, False),
        ]
        first_field_top = {}  # by toolbar shown: the toolbar pushes the fields down
        for lines, fields, toolbar in cases:
            with self.subTest(options=lines):
                app = self.start_with("[Option]\n" + lines)
                bands = app.wait_for_fields(fields)
                self.assertEqual(len(bands), fields, f"fields shown (white bands {bands})")
                first_field_top.setdefault(toolbar, set()).add(bands[0][0])
                app.kill()
        self.assertEqual([len(tops) for tops in first_field_top.values()], [1, 1], first_field_top)
        self.assertGreater(min(first_field_top[True]), max(first_field_top[False]) + 20, "toolbar height")

    def test_mainpos_is_restored_whatever_its_spacing_and_sign(self):
        cases = {
            " 1500  1500  6000  5000": (100, 100, 400, 333),  # as the program writes it
            "1500 1500 6000 5000": (100, 100, 400, 333),
            "  1500   1500 6000  5000  ": (100, 100, 400, 333),
            "-600  1500  6000  5000": (-40, 100, 400, 333),  # partly off the left edge
        }
        for stored, expected in cases.items():
            with self.subTest(MainPos=stored):
                app = self.start_with(f"[Window]\nMainPos={stored}\n")
                self.assertOuterGeometry(app, expected)
                app.kill()

    def test_unusable_mainpos_keeps_the_design_geometry(self):
        for stored in ("", " 1500  1500  6000", "1500", " 30000  30000  4764  4572", "-30000  1524  4764  4572",
                       " 1020  30000  4764  4572"):
            with self.subTest(MainPos=stored):
                app = self.start_with(f"[Window]\nMainPos={stored}\n")
                self.assertOuterGeometry(app, DESIGN_OUTER)
                app.kill()

    def test_malformed_option_values_give_the_documented_reading(self):
        cases = [
            # (file's [Option] lines, values rewritten at exit)
            ("Top=YES\nClrText=yes\nViewClip=\nSendByClip=On\nHistoryNo=abc\nClipHistoryNo=6.5\nSendTextKey=\n",
             {"Top": "No", "ClrText": "No", "ViewClip": "No", "SendByClip": "No", "HistoryNo": " 0",
              "ClipHistoryNo": " 6", "SendTextKey": "", "ViewHistory": "Yes"}),
            ("HistoryNo=7.5\nClipHistoryNo=1e1\n", {"HistoryNo": " 8", "ClipHistoryNo": " 10"}),
            ("HistoryNo=12abc\nClipHistoryNo=  3\n", {"HistoryNo": " 12", "ClipHistoryNo": " 3"}),
            (f"SendTextKey={'a' * 1000}\n", {"SendTextKey": "a" * 255}),  # only 255 bytes of a value are read
            ("HistoryNo=99999\nClipHistoryNo=-99999\n", {}),  # out of range: only no crash
        ]
        for lines, rewritten in cases:
            with self.subTest(options=lines):
                app = self.start_with("[Option]\n" + lines)
                self.assertStoredOptions(self.exit_and_read(app), rewritten)

    def test_garbage_in_the_file_is_survived(self):
        app = self.start_with(b"\xff\xfe\x00\x81[Opt\x00ion]\n=\n[\n]]=\x80\x80\nMainPos=\x00 12 \xe3\x81\n"
                              b"[Option]\nViewToolBar=\xff\n")

        self.assertEqual(app.title(), "RelayPad - [停止中]")
        self.assertExitedNormally(app.exit_through_menu(), app)
        # Whatever becomes of the garbage lines, the options are all there.
        options = self.read_settings(errors="replace").get("Option", {})
        self.assertEqual(sorted(options), sorted(harness.OPTION_KEYS))
        self.assertEqual(options["ViewToolBar"], "No")

    def test_shift_jis_file_is_read_and_rewritten_as_utf8(self):
        app = self.start_with("; 手で書いた設定\r\n[Window]\r\nMainPos= 1500  1500  6000  5000\r\n"
                              "[Option]\r\nSendTextKey=＜\r\nViewToolBar=No\r\n".encode("cp932"))

        self.assertOuterGeometry(app, (100, 100, 400, 333))
        sections = self.exit_and_read(app)

        self.assertStoredOptions(sections, {"SendTextKey": "＜", "ViewToolBar": "No", "Top": "Yes"})
        self.assertIn("; 手で書いた設定".encode("utf-8"), self.read_settings_bytes())

    def test_minimized_or_maximized_frame_at_exit_leaves_mainpos(self):
        stored = " 1500  1500  6000  5000"
        states = {
            "maximized": (lambda window: self.desktop.change_state(window, "add", "maximized_vert",
                                                                  "maximized_horz"),
                          {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}),
            "minimized": (lambda window: self.desktop.run("xdotool", "windowminimize", str(window)),
                          {"_NET_WM_STATE_HIDDEN"}),
        }
        for name, (enter_state, atoms) in states.items():
            with self.subTest(state=name):
                app = self.start_with(f"[Window]\nMainPos={stored}\n")
                frame = app.frame()
                app.wait_for_outer_geometry((100, 100, 400, 333))
                enter_state(frame)
                harness.wait_until(lambda: atoms <= self.desktop.window_state(frame), f"the frame {name}")

                self.assertExitedNormally(app.close_through_window_manager(), app)
                sections = self.read_settings()
                self.assertEqual(sections["Window"]["MainPos"], stored)
                self.assertStoredOptions(sections, {"ViewToolBar": "Yes"})

                # The next start shows the older position, in the normal state.
                app = self.start_relaypad()
                self.assertOuterGeometry(app, (100, 100, 400, 333))
                self.assertFalse(self.desktop.window_state(app.frame()) & atoms)
                app.kill()

    def test_linked_file_is_updated_at_its_target_with_its_breaks_and_foreign_lines(self):
        # As a dotfile manager keeps it: a link into a folder of its own, CR LF breaks, a Latin-1 comment.
        target = os.path.join(self.scratch, "dotfiles", "relaypad.ini")
        latin1 = "; réglages à moi\r\n".encode("latin-1")
        self.write_settings(latin1 + b"[Option]\r\nViewToolBar=No\r\nSendTextKey=\xef\xbc\x9c\r\n", path=target)
        os.makedirs(os.path.dirname(self.settings_path))
        os.symlink(target, self.settings_path)

        app = self.start_relaypad()
        self.assertExitedNormally(app.exit_through_menu(), app)

        self.assertTrue(os.path.islink(self.settings_path), "the settings file is still a link")
        self.assertEqual(os.listdir(os.path.dirname(target)), ["relaypad.ini"])
        data = self.read_settings_bytes(target)
        self.assertTrue(data.startswith(latin1), data[:40])
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "every line ends in CR LF")
        sections = self.read_settings(target, errors="replace")
        self.assertStoredOptions(sections, {"ViewToolBar": "No", "SendTextKey": "＜", "Top": "Yes"})
        self.assertIn("MainPos", sections["Window"])

    def test_read_only_settings_file_is_left_alone_and_reported(self):
        self.write_settings("[Option]\nViewToolBar=No\n")
        os.chmod(self.settings_path, 0o444)  # binds root too: the program goes by the mode, as the user means it
        before = self.read_settings_bytes()

        app = self.start_relaypad()
        self.assertExitedNormally(app.exit_through_menu(), app)

        self.assertRegex(app.stderr(), r"(?i)settings|RELAYPAD\.INI")
        self.assertEqual(self.read_settings_bytes(), before)
        self.assertEqual(os.stat(self.settings_path).st_mode & 0o7777, 0o444)

    def test_unwritable_settings_folder_is_reported_and_the_program_exits_normally(self):
        # Root writes into read-only folders: drop that privilege for the program.
        unprivileged = ("setpriv", "--bounding-set", "-dac_override", "--inh-caps", "-dac_override") \
            if os.geteuid() == 0 else ()
        settings_folder = os.path.dirname(self.settings_path)
        cases = {
            "read-only settings folder with a file": settings_folder,
            "read-only config folder without a settings folder": self.config_home,
        }
        for name, read_only in cases.items():
            with self.subTest(name):
                if read_only == settings_folder:
                    self.write_settings("[Option]\nViewToolBar=No\n")
                before = self.read_settings_bytes() if os.path.exists(self.settings_path) else None
                os.chmod(read_only, 0o555)
                try:
                    app = self.start_relaypad(command_prefix=unprivileged)
                    self.assertEqual(app.title(), "RelayPad - [停止中]")
                    self.assertExitedNormally(app.exit_through_menu(), app)
                    self.assertRegex(app.stderr(), r"(?i)settings|RELAYPAD\.INI")
                finally:
                    os.chmod(read_only, 0o755)
                after = self.read_settings_bytes() if os.path.exists(self.settings_path) else None
                self.assertEqual(after, before, "the settings file")
                if after is not None:
                    os.remove(self.settings_path)
                    os.rmdir(settings_folder)


if __name__ == "__main__":
    harness.main()
