"""RelayPad under a dark desktop theme (qt6ct's "darker" colour scheme, as a user picks it): the whole window
takes the theme, no field stays white, and every text stays readable. The text is found where it is drawn under
a light scheme of the same theme: the same program, fonts and layout draw it in the same pixels."""

import collections
import os

import harness

# WCAG 2: the least contrast of normal text.
LEAST_CONTRAST = 4.5
# The text's own pixels under the default theme: black glyph cores on grey or white (edges are blended).
INK_LUMINANCE = 0.05
# The window is compared in horizontal strips, so that one unreadable line (the menu bar, the toolbar, a label)
# shows even where the others are fine; a strip with fewer text pixels than this holds no text worth the name.
STRIP_HEIGHT = 24
LEAST_INK = 20
SCHEMES = "/usr/share/qt6ct/colors"


def luminance(pixel):
    """WCAG relative luminance of an 8-bit sRGB pixel."""
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (channel(value) for value in pixel)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = max(first, second), min(first, second)
    return (lighter + 0.05) / (darker + 0.05)


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


class DarkThemeTest(harness.RelayPadTestCase):
    def client_pixels(self, **env):
        """The frame's client area as rows of (r, g, b), with the program shown, active and at rest."""
        self.write_settings("[Option]\nAutoActive=No\nAutoDeactive=No\nViewToolBar=Yes\n")
        app = self.start_relaypad(**env)
        self.desktop.activate_and_wait(app.frame())
        self.desktop.move_pointer(1270, 1010)  # no hover highlight anywhere
        left, top, width, height = harness.wait_until(lambda: self.desktop.client_geometry(app.frame()),
                                                      "the frame's geometry")
        # Drawn once the window has been the same twice in a row.
        previous = None
        def settled():
            nonlocal previous
            image, previous = previous, self.desktop.image(left, top, width, height)
            return image == previous and len(image) == width * height * 3
        harness.wait_until(settled, "the window to be drawn")
        self.exit_normally(app)
        return [[tuple(previous[(row * width + column) * 3:(row * width + column) * 3 + 3])
                 for column in range(width)] for row in range(height)]

    def theme(self, scheme):
        """The desktop's theme through qt6ct, with one of its colour schemes; the same fonts for every scheme."""
        folder = os.path.join(self.config_home, "qt6ct")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "qt6ct.conf"), "w", encoding="utf-8") as conf:
            conf.write(f"[Appearance]\ncolor_scheme_path={SCHEMES}/{scheme}.conf\ncustom_palette=true\n"
                       "style=Fusion\n")
        return {"QT_QPA_PLATFORMTHEME": "qt6ct"}

    def test_the_whole_window_takes_the_dark_theme_and_every_text_stays_readable(self):
        light = self.client_pixels(**self.theme("simple"))  # black text on light colours
        dark = self.client_pixels(**self.theme("darker"))
        # The fields are placed from the top left: where one frame came out a little taller, the rest match.
        rows, columns = min(len(dark), len(light)), min(len(dark[0]), len(light[0]))
        light, dark = [row[:columns] for row in light[:rows]], [row[:columns] for row in dark[:rows]]

        background = collections.Counter(pixel for row in dark for pixel in row).most_common(1)[0][0]
        self.assertLess(luminance(background), 0.2, f"the window's background {background} is not dark")
        run = longest = 0
        for row in dark:  # down the middle, where every field is
            run = run + 1 if row[len(row) // 2] == (255, 255, 255) else 0
            longest = max(longest, run)
        self.assertLess(longest, harness.MIN_FIELD_HEIGHT, "a field stays white")

        unreadable = []
        for strip in range(0, len(light), STRIP_HEIGHT):
            ratios = [contrast(luminance(dark[row][column]), luminance(background))
                      for row in range(strip, min(strip + STRIP_HEIGHT, len(light)))
                      for column in range(len(light[row])) if luminance(light[row][column]) < INK_LUMINANCE]
            if len(ratios) >= LEAST_INK and median(ratios) < LEAST_CONTRAST:
                unreadable.append(f"rows {strip}-{strip + STRIP_HEIGHT}: {median(ratios):.2f} : 1")
        self.assertEqual(unreadable, [], "text below the least contrast")


if __name__ == "__main__":
    harness.main()
