"""The activation follows the mouse between RelayPad and notepad, as AutoActive and AutoDeactive say."""

import harness

# RelayPad's frame stays at its design place (left of 400); notepad is put beside it.
NOTEPAD_RECT = (520, 120, 1000, 520)
NOTEPAD_POINT = ((NOTEPAD_RECT[0] + NOTEPAD_RECT[2]) // 2, (NOTEPAD_RECT[1] + NOTEPAD_RECT[3]) // 2)


class MouseActivationTest(harness.WineTestCase):
    def setUp(self):
        super().setUp()
        self.probe("place", self.notepad, *NOTEPAD_RECT)

    def move_onto_relaypad(self):
        self.probe("move", *self.centre_of("edit-rect", self.relaypad, "multiline"))

    def move_onto_notepad(self):
        self.probe("move", *NOTEPAD_POINT)

    def notepad_active_with_the_mouse_over_it(self):
        self.move_onto_notepad()
        self.activate(self.notepad)


class AutoActiveTest(MouseActivationTest):
    options = {"AutoActive": "Yes"}

    def test_the_activation_follows_the_mouse_both_ways(self):
        self.notepad_active_with_the_mouse_over_it()
        self.move_onto_relaypad()
        harness.wait_until(lambda: self.foreground() == self.relaypad, "RelayPad activated by the mouse")
        self.move_onto_notepad()
        harness.wait_until(lambda: self.foreground() == self.notepad, "notepad active again")


class AutoDeactiveTest(MouseActivationTest):
    options = {"AutoDeactive": "Yes"}

    def test_running_moving_over_notepad_gives_it_the_activation_back(self):
        self.notepad_active_with_the_mouse_over_it()
        self.move_onto_relaypad()
        self.assertTrue(harness.holds_for(lambda: self.foreground() == self.notepad, 1.0),
                        "entering RelayPad does nothing without AutoActive")
        # 開始!: the running state.
        self.relaypad_keys("alt+s")
        harness.wait_until(lambda: self.probe.one("title", self.relaypad) == harness.RUNNING_TITLE, "running")
        self.move_onto_notepad()
        harness.wait_until(lambda: self.foreground() == self.notepad, "notepad active again")

    def test_stopped_moving_over_notepad_keeps_relaypad_active(self):
        self.notepad_active_with_the_mouse_over_it()
        self.move_onto_relaypad()
        self.activate(self.relaypad)
        self.move_onto_notepad()
        self.assertTrue(harness.holds_for(lambda: self.foreground() == self.relaypad, 1.0))


if __name__ == "__main__":
    harness.main()
