"""The Debian package: made by cpack from a build folder, installed with apt-get, the installed program started
on a private desktop, then removed again.

It installs into /usr, so it needs root; without root it says so and does nothing. It leaves the machine as it
was: it installs only when apt-get would install relaypad and nothing else, and relaypad was not installed before.
Uses the desktop of the end-to-end tests (tests/e2e/harness.py).

Run as: python3 tests/package/test_deb.py BUILD_DIR [FAILURE_SCREENSHOT_DIR]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

INSTALLED_BINARY = "/usr/bin/relaypad"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = (
    "usr/bin/relaypad",
    "usr/share/applications/relaypad.desktop",
    "usr/share/doc/relaypad/README.md",
    "usr/share/icons/hicolor/scalable/apps/relaypad.svg",
    *(f"usr/share/icons/hicolor/{size}x{size}/apps/relaypad.png" for size in ICON_SIZES),
)
APT_ENV = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
# Another apt or dpkg at work (an upgrade in the background) is waited for, not taken for a failure.
APT_WAIT = ["-o", "DPkg::Lock::Timeout=300"]

build_dir = None
package = None  # the .deb made once for every test
package_dir = None


def run(*command, **kwargs):
    """Runs a tool and returns its output; a failure tells what the tool said."""
    completed = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kwargs)
    if completed.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({completed.returncode}): {completed.stderr.strip()}")
    return completed.stdout


def project_version():
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.MULTILINE).group(1)


def installed_status(name):
    completed = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True, text=True)
    return completed.stdout if completed.returncode == 0 else ""


def setUpModule():
    global package, package_dir
    package_dir = tempfile.mkdtemp(prefix="relaypad-package-")
    unittest.addModuleCleanup(shutil.rmtree, package_dir, ignore_errors=True)
    # apt fetches a local package as its own unprivileged user, which must be able to read it.
    os.chmod(package_dir, 0o755)
    run("cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", package_dir, cwd=build_dir)
    made = [name for name in os.listdir(package_dir) if name.endswith(".deb")]
    if len(made) != 1:
        raise AssertionError(f"cpack made {made}, not one package")
    package = os.path.join(package_dir, made[0])


class PackageContentsTest(unittest.TestCase):
    def field(self, name):
        return run("dpkg-deb", "--field", package, name).strip()

    def test_named_after_package_version_and_architecture(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(package), f"relaypad_{project_version()}_{architecture}.deb")
        self.assertEqual(self.field("Package"), "relaypad")
        self.assertEqual(self.field("Version"), project_version())
        self.assertEqual(self.field("Architecture"), architecture)

    def test_depends_on_the_package_of_every_library_the_binary_links(self):
        depends = {re.sub(r"\s*\(.*\)", "", item).strip() for item in self.field("Depends").split(",")}
        with tempfile.TemporaryDirectory() as unpacked:
            run("dpkg-deb", "--extract", package, unpacked)
            dynamic = run("readelf", "--dynamic", os.path.join(unpacked, "usr/bin/relaypad"))
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
        self.assertTrue(needed, "libraries the binary links")
        for library in needed:
            with self.subTest(library=library):
                owners = run("dpkg-query", "--search", f"*/{library}").splitlines()
                packages = {owner.split(":")[0] for line in owners for owner in line.split(": ")[0].split(", ")}
                self.assertTrue(packages & depends, f"{library} is in {packages}, none of them in Depends")

    def test_files_stay_under_usr_and_include_binary_entry_icons_and_readme(self):
        listing = run("dpkg-deb", "--contents", package).splitlines()
        paths = [line.split(None, 5)[5].removeprefix("./").split(" -> ")[0] for line in listing]
        self.assertEqual([path for path in paths if not path.startswith("usr/")], [])
        for path in EXPECTED_FILES:
            self.assertIn(path, paths)

    def test_desktop_entry_is_valid(self):
        if shutil.which("desktop-file-validate") is None:
            self.skipTest("desktop-file-validate (desktop-file-utils) is not installed")
        with tempfile.TemporaryDirectory() as unpacked:
            run("dpkg-deb", "--extract", package, unpacked)
            entry = os.path.join(unpacked, "usr/share/applications/relaypad.desktop")
            completed = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((completed.returncode, completed.stdout + completed.stderr), (0, ""))

    def test_desktop_entry_names_the_installed_binary_for_kwin(self):
        # KWin offers its window list and keys only to the program at the path an entry's Exec= gives.
        with tempfile.TemporaryDirectory() as unpacked:
            run("dpkg-deb", "--extract", package, unpacked)
            with open(os.path.join(unpacked, "usr/share/applications/relaypad.desktop"), encoding="utf-8") as entry:
                keys = dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)
        self.assertEqual(keys.get("Exec"), INSTALLED_BINARY)
        interfaces = keys.get("X-KDE-Wayland-Interfaces", "").split(",")
        for interface in ("org_kde_plasma_window_management", "org_kde_kwin_fake_input"):
            self.assertIn(interface, interfaces)


class InstalledProgramTest(harness.RelayPadTestCase):
    def install_package(self):
        if installed_status("relaypad"):
            self.skipTest("relaypad is installed on this machine already; removing it afterwards would change it")
        simulated = run("apt-get", "install", "--simulate", "-y", package, env=APT_ENV)
        installs = re.findall(r"^Inst (\S+)", simulated, re.MULTILINE)
        self.assertEqual(installs, ["relaypad"], "apt-get would install more than relaypad; install those first")
        self.addCleanup(self.remove_package)
        run("apt-get", *APT_WAIT, "install", "-y", package, env=APT_ENV)
        self.assertEqual(installed_status("relaypad"), "install ok installed")

    def remove_package(self):
        run("apt-get", *APT_WAIT, "remove", "-y", "relaypad", env=APT_ENV)
        status = installed_status("relaypad")
        self.assertTrue(status == "" or status.endswith(" not-installed"), f"relaypad left as {status!r}")
        self.assertFalse(os.path.exists(INSTALLED_BINARY))

    def test_installed_program_starts_stopped_with_its_icon_and_exits(self):
        self.install_package()
        self.assertEqual(run("dpkg-query", "--search", INSTALLED_BINARY).split(":")[0], "relaypad")

        app = self.start_relaypad()
        self.assertEqual(app.title(), "RelayPad - [停止中]")
        icon = self.desktop.run("xprop", "-id", str(app.frame()), "_NET_WM_ICON")
        self.assertIn("Icon (32 x 32)", icon)
        self.assertExitedNormally(app.exit_through_menu(), app)


def main():
    global build_dir
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if os.geteuid() != 0:
        print("skipped: the package test installs relaypad into /usr with apt-get and needs root")
        return
    build_dir = os.path.abspath(sys.argv[1])
    harness.relaypad_binary = INSTALLED_BINARY
    if len(sys.argv) > 2:
        harness.failure_dir = os.path.abspath(sys.argv[2])
    runner = unittest.TextTestRunner(resultclass=harness._ScreenshotOnFailureResult, verbosity=2)
    sys.exit(not unittest.main(module="__main__", argv=sys.argv[:1], testRunner=runner, exit=False)
             .result.wasSuccessful())


if __name__ == "__main__":
    main()
