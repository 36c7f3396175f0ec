"""The About box: opened through the menu's access keys, centred over the frame, closed with Enter."""

import harness

DESIGN_SIZE = (250, 171)  # 3756 x 2568 twips


class AboutBoxTest(harness.RelayPadTestCase):
    def test_about_box_is_centred_over_the_frame_and_closes_with_enter(self):
        frames = {
            "design position": ("", (68, 102, 318, 305)),
            "frame partly off the left edge": ("[Window]\nMainPos=-1200  1500  4764  4572\n",
                                               (-80, 100, 318, 305)),
        }
        for name, (settings, frame) in frames.items():
            with self.subTest(name):
                self.write_settings(settings)
                app = self.start_relaypad()
                self.assertOuterGeometry(app, frame)

                app.open_menu("h")  # ﾍﾙﾌﾟ(&H)
                self.desktop.key("a")  # ﾊﾞｰｼﾞｮﾝ情報(&A)
                box = harness.wait_until(lambda: self.desktop.framed_client(app.pid, "バージョン情報"),
                                         "the About box")

                left, top, width, height = self.desktop.outer_geometry(box)
                # At least its designed size: it grows where today's title bar would cut off its OK button.
                self.assertGreaterEqual(width, DESIGN_SIZE[0])
                self.assertGreaterEqual(height, DESIGN_SIZE[1])
                # Centred over the frame's outer rectangle, even where that reaches past the screen's edge.
                self.assertAlmostEqual(left, frame[0] + (frame[2] - width) / 2, delta=1)
                self.assertAlmostEqual(top, frame[1] + (frame[3] - height) / 2, delta=1)
                self.assertIn("_NET_WM_STATE_MODAL", self.desktop.window_state(box))
                harness.wait_until(lambda: self.desktop.active_window() == box, "the About box to be active")

                self.desktop.key("Return")  # OK has the focus
                harness.wait_until(lambda: box not in self.desktop.client_windows(), "the About box to close")
                self.assertExitedNormally(app.exit_through_menu(), app)


if __name__ == "__main__":
    harness.main()
