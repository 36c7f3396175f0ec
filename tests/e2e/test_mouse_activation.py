"""The active window switched by the pointer crossing between RelayPad and another program (AutoActive), and
given back when it moves over the other program while running (AutoDeactive). The pointer moves as a hand moves
it (XTest motion); a span of a second without a switch stands for "nothing switches"."""

import harness

NOTHING_HAPPENS_SECONDS = 1.0
DESKTOP_POINT = (900, 800)  # bare desktop, below every window


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


class MouseActivationTest(harness.RelayPadTestCase):
    def start(self, auto_active, auto_deactive):
        flag = {True: "Yes", False: "No"}
        self.write_settings(f"[Option]\nAutoActive={flag[auto_active]}\nAutoDeactive={flag[auto_deactive]}\n"
                            "SendByClip=No\n")
        self.desktop.move_pointer(*DESKTOP_POINT)
        app = self.start_relaypad()
        app.frame()
        editor = self.start_xterm("editor")
        self.desktop.activate_and_wait(editor.window)
        return app, editor

    def over(self, window):
        return centre(self.desktop.client_geometry(window))

    def wait_active(self, window, what):
        harness.wait_until(lambda: self.desktop.active_window() == window, what)

    def assertStaysActive(self, window, what):
        self.assertTrue(harness.holds_for(lambda: self.desktop.active_window() == window, NOTHING_HAPPENS_SECONDS),
                        what)

    def test_auto_active_switches_as_the_pointer_crosses(self):
        app, editor = self.start(auto_active=True, auto_deactive=False)

        self.desktop.move_pointer(*self.over(app.frame()))
        self.wait_active(app.frame(), "RelayPad to become active as the pointer enters it")
        self.desktop.key("a", "b", "c")  # the focus is in the edit box
        self.desktop.move_pointer(*self.over(editor.window))
        self.wait_active(editor.window, "the editor to become active again as the pointer leaves RelayPad")
        self.desktop.move_pointer(*self.over(app.frame()))
        self.wait_active(app.frame(), "RelayPad to become active again")
        self.desktop.move_pointer(*DESKTOP_POINT)
        self.wait_active(editor.window, "the editor to become active as the pointer leaves for the desktop")

        # The editor, active before RelayPad, became the target (TransWnd).
        self.assertEditText(app, editor, "abc")
        self.exit_normally(app)

    def test_without_auto_active_the_pointer_switches_nothing(self):
        app, editor = self.start(auto_active=False, auto_deactive=True)  # stopped: AutoDeactive does nothing

        self.desktop.move_pointer(*self.over(app.frame()))
        self.assertStaysActive(editor.window, "the editor, with the pointer over RelayPad")
        self.desktop.activate_and_wait(app.frame())
        self.desktop.move_pointer(*self.over(editor.window))
        self.assertStaysActive(app.frame(), "RelayPad, with the pointer over the editor")
        self.exit_normally(app)

    def test_auto_deactive_gives_the_activation_back_when_the_pointer_moves_while_running(self):
        app, editor = self.start(auto_active=False, auto_deactive=True)
        self.desktop.activate_and_wait(app.frame())
        app.toggle_running()
        self.assertEqual(app.wait_for_state("動作中"), "RelayPad - [動作中]")
        x, y = self.over(editor.window)
        self.desktop.move_pointer(x, y)
        self.desktop.activate_and_wait(editor.window)

        self.copy(b"copied in the editor")
        self.wait_active(app.frame(), "RelayPad to take the copied text")
        self.assertStaysActive(app.frame(), "RelayPad, with the pointer at rest over the editor")
        self.desktop.move_pointer(x + 5, y)
        self.wait_active(editor.window, "the editor to become active as the pointer moves over it")
        self.exit_normally(app)


if __name__ == "__main__":
    harness.main()
