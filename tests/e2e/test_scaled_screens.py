"""The popup menus and the switching by the pointer on screens that Qt scales, as a high-density screen is:
by a scale factor for every screen (QT_SCALE_FACTOR), one for a screen (QT_SCREEN_SCALE_FACTORS), and the
desktop's dpi (Xft.dpi). X reports the pointer in device pixels and Qt places the fields and menus in its own
larger ones; the same tests as on an unscaled screen hold, with the pointer and the windows measured in X's
pixels."""

import harness
import test_mouse_activation
import test_popup_menus


class PopupMenusAtScale2(test_popup_menus.PopupMenuTest):
    relaypad_env = {"QT_SCALE_FACTOR": "2"}
    pointer_slack = 2


class PopupMenusAtScreenScale1_5(test_popup_menus.PopupMenuTest):
    relaypad_env = {"QT_SCREEN_SCALE_FACTORS": "1.5"}
    pointer_slack = 2


class PopupMenusAtDpi192(test_popup_menus.PopupMenuTest):
    root_resources = "Xft.dpi:\t192\n"
    pointer_slack = 2


class MouseActivationAtScale2(test_mouse_activation.MouseActivationTest):
    relaypad_env = {"QT_SCALE_FACTOR": "2"}


if __name__ == "__main__":
    harness.main()
