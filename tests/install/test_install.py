"""NESK installed as a desktop application.

`cmake --install` lays out the program, launcher entry, icons and metainfo; the Debian package
built by scripts/package installs (into the real root under CI as root, otherwise into a
throw-away root with its own package database), starts from its launcher entry's Exec line
under Xvfb with a window whose class and icon match the entry, and removes cleanly; the same
package built for a loopback origin, installed, plays a phone's video.
"""
from __future__ import annotations

import configparser
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import ORIGIN, REPORT_JS, Display, LoopbackSite, Nesk, SessionBus, x_display  # noqa: E402
from test_media import PLAY_JS, media  # noqa: E402

BUILD = os.environ.get("NESK_BUILD_DIR", "")
SOURCE = os.environ.get("NESK_SOURCE_DIR", os.path.join(HERE, "..", ".."))
IDENTIFIER = "chat.nesk-messenger.nesk"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
EXPECTED_FILES = sorted(
    ["bin/nesk", f"share/applications/{IDENTIFIER}.desktop", f"share/metainfo/{IDENTIFIER}.metainfo.xml"]
    + [f"share/icons/hicolor/{n}x{n}/apps/{IDENTIFIER}.png" for n in ICON_SIZES])


def run(*args: str, **kwargs) -> subprocess.CompletedProcess:
    return subprocess.run(args, check=True, capture_output=True, text=True, timeout=1500, **kwargs)


def install_root() -> tuple[str, list[str]]:
    """Where a test installs the package, and the dpkg command for it: the real root under CI
    (where scripts/setup has installed the dependencies), otherwise a throw-away root with its
    own package database."""
    if os.environ.get("CI") == "true":
        return "/", ["dpkg"]
    root = tempfile.mkdtemp(prefix="nesk-root-")
    os.makedirs(os.path.join(root, "var/lib/dpkg/info"))
    os.makedirs(os.path.join(root, "var/lib/dpkg/updates"))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    return root, ["dpkg", f"--root={root}", "--force-depends", "--log=/dev/null"]


def files_under(root: str) -> list[str]:
    found = []
    for base, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(base, n), root) for n in names]
    return sorted(found)


def desktop_entry(path: str) -> configparser.SectionProxy:
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def exec_argv(entry: configparser.SectionProxy) -> list[str]:
    """The Exec line as a launcher runs it: field codes dropped."""
    return [a for a in shlex.split(entry["Exec"]) if not (len(a) == 2 and a[0] == "%")]


def png_rgba(path: str) -> bytes:
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout


class CmakeInstallTest(unittest.TestCase):
    def test_installs_program_entry_icons_and_metainfo(self):
        if not BUILD:
            self.skipTest("NESK_BUILD_DIR not set")
        prefix = tempfile.mkdtemp(prefix="nesk-install-")
        try:
            run("cmake", "--install", BUILD, "--prefix", prefix)
            self.assertEqual(files_under(prefix), EXPECTED_FILES)
            self.assertTrue(os.access(os.path.join(prefix, "bin/nesk"), os.X_OK))
            for n in ICON_SIZES:
                png = os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/{IDENTIFIER}.png")
                self.assertEqual(len(png_rgba(png)), n * n * 4, png)
        finally:
            shutil.rmtree(prefix, ignore_errors=True)


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        if os.geteuid() != 0:
            raise unittest.SkipTest("installing a package needs root")
        cls.deb = run(os.path.join(SOURCE, "scripts", "package")).stdout.strip().splitlines()[-1]

    def field(self, name: str) -> str:
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_fields_and_dependencies(self):
        self.assertEqual(self.field("Package"), "nesk")
        self.assertEqual(self.field("Version"), "0.1.0")
        self.assertEqual(self.field("Section"), "net")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^<>]+>$")
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "NESK - E2EE messenger")
        self.assertGreater(len(description), 2)
        self.assertTrue(all(len(line) <= 80 for line in description), description)
        depends = [group.strip() for group in self.field("Depends").split(",")]
        names = {alt.split()[0] for group in depends for alt in group.split("|")}
        # Read off the binary by dpkg-shlibdeps, plus what the engine loads or runs by file: the
        # dictionaries, the web content sandbox and the H.264/AAC decoders.
        for needed in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0",
                       "libenchant-2-2", "hunspell-en-us", "bubblewrap", "xdg-dbus-proxy", "gstreamer1.0-libav"):
            self.assertIn(needed, names, depends)
        # MediaRecorder and AV1: recommended, as the engine does; everything else plays without.
        self.assertEqual(self.field("Recommends"), "gstreamer1.0-plugins-bad")
        # Every dependency is satisfiable here: each group has an installed alternative.
        for group in depends:
            alternatives = [alt.split()[0] for alt in group.split("|")]
            installed = [a for a in alternatives if subprocess.run(
                ["dpkg-query", "-W", "-f=${Status}", a], capture_output=True, text=True
            ).stdout.endswith("ok installed")]
            self.assertTrue(installed, f"nothing installed for {group}")
        contents = run("dpkg-deb", "--contents", self.deb).stdout
        listed = sorted(line.split()[-1][len("./usr/"):] for line in contents.splitlines()
                        if not line.startswith("d"))
        self.assertEqual(listed, EXPECTED_FILES)

    def test_installs_starts_from_its_launcher_entry_and_removes_cleanly(self):
        root, dpkg = install_root()
        display = Display()
        bus = SessionBus()
        home = tempfile.mkdtemp(prefix="nesk-home-")
        installed = False
        try:
            run(*dpkg, "--install", self.deb)
            installed = True
            owned = [p for p in run(*dpkg, "--listfiles", "nesk").stdout.splitlines()
                     if os.path.isfile(os.path.join(root, p.lstrip("/")))]
            self.assertEqual(sorted(p[len("/usr/"):] for p in owned), EXPECTED_FILES)

            usr = os.path.join(root, "usr")
            entry = desktop_entry(os.path.join(usr, f"share/applications/{IDENTIFIER}.desktop"))
            argv = exec_argv(entry)
            self.assertEqual(argv, ["nesk"])
            env = {"PATH": f"{usr}/bin:/usr/bin:/bin", "XDG_DATA_DIRS": f"{usr}/share:/usr/share",
                   "DBUS_SESSION_BUS_ADDRESS": bus.address}
            program = Nesk(display, home, extra_env=env, argv=argv)
            try:
                self.check_window(program, entry, os.path.join(
                    usr, f"share/icons/hicolor/32x32/apps/{entry['Icon']}.png"))
            finally:
                program.stop()

            run(*dpkg, "--remove", "nesk")
            installed = False
            self.assertNotIn("ok installed", subprocess.run(
                [*dpkg, "--status", "nesk"], capture_output=True, text=True).stdout)
            for path in owned:
                self.assertFalse(os.path.exists(os.path.join(root, path.lstrip("/"))), path)
        finally:
            if installed:
                subprocess.run([*dpkg, "--remove", "nesk"], capture_output=True)
            bus.close()
            display.close()
            shutil.rmtree(home, ignore_errors=True)
            if root != "/":
                shutil.rmtree(root, ignore_errors=True)

    def check_window(self, program: Nesk, entry: configparser.SectionProxy, icon_png: str) -> None:
        from Xlib import Xatom
        d = x_display(program.display)
        try:
            window = d.create_resource_object("window", int(program.window()))
            # The dock finds the launcher entry by the window's class.
            self.assertEqual(window.get_wm_class(), (IDENTIFIER, IDENTIFIER))
            self.assertEqual(entry["StartupWMClass"], IDENTIFIER)
            app_id = window.get_full_property(d.intern_atom("_GTK_APPLICATION_ID"), d.intern_atom("UTF8_STRING"))
            self.assertIsNotNone(app_id, "no application id on the window")
            self.assertEqual(app_id.value.decode(), IDENTIFIER)
            self.assertEqual(entry["Icon"], IDENTIFIER)

            # The window's icon is the launcher's icon at 32 x 32: the same drawing.
            prop = window.get_full_property(d.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
            self.assertIsNotNone(prop, "no _NET_WM_ICON")
            data = list(prop.value)
            width, height = data[0], data[1]
            self.assertEqual((width, height), (32, 32))
            argb = data[2:2 + width * height]
            rgba = png_rgba(icon_png)
            for i, pixel in enumerate(argb):
                a, r, g, b = (pixel >> 24) & 255, (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255
                self.assertEqual((r, g, b, a), tuple(rgba[i * 4:i * 4 + 4]), f"pixel {i}")
        finally:
            d.close()



class InstalledPlaybackTest(unittest.TestCase):
    """The package as scripts/package builds it but for the loopback origin of the end-to-end
    tests (the compiled-in origin is all that differs: the same build, dependencies and engine),
    installed, plays the H.264/AAC clip a phone would send."""

    @classmethod
    def setUpClass(cls) -> None:
        if os.geteuid() != 0:
            raise unittest.SkipTest("installing a package needs root")
        source = os.path.realpath(SOURCE)
        build = os.path.join(source, "build", "package-loopback")
        env = {**os.environ, "CCACHE_BASEDIR": source, "CCACHE_NOHASHDIR": "1"}
        run("cmake", "--preset", "package", "-B", build, f"-DNESK_WEB_ORIGIN={ORIGIN}/", cwd=source, env=env)
        run("cmake", "--build", build, "--target", "nesk", "nesk_desktop", env=env)
        for old in glob.glob(os.path.join(build, "nesk_*.deb")):
            os.remove(old)
        run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", build, cwd=build, env=env)
        [cls.deb] = glob.glob(os.path.join(build, "nesk_*.deb"))

    def test_the_installed_package_plays_a_phones_video(self):
        root, dpkg = install_root()
        site = LoopbackSite()
        display = Display()
        bus = SessionBus()
        home = tempfile.mkdtemp(prefix="nesk-home-")
        installed = False
        try:
            site.route("/media/h264_aac.mp4", media("h264_aac.mp4"), ctype="video/mp4")
            site.route("/", REPORT_JS + PLAY_JS + """<script>
              window.addEventListener('load', async () => {
                await onScreen();
                report('clip', await playToEnd('h264_aac.mp4', 'video'));
              });
            </script>""")
            run(*dpkg, "--install", self.deb)
            installed = True
            usr = os.path.join(root, "usr")
            env = {"PATH": f"{usr}/bin:/usr/bin:/bin", "XDG_DATA_DIRS": f"{usr}/share:/usr/share",
                   "DBUS_SESSION_BUS_ADDRESS": bus.address}
            program = Nesk(display, home, extra_env=env, argv=["nesk"])
            try:
                clip = site.wait_report("clip")
            finally:
                program.stop()
            self.assertEqual((clip["outcome"], clip["error"], clip["duration"], clip["reachedEnd"], clip["size"]),
                             ("ended", None, 1.0, True, [96, 64]), clip)
            self.assertGreaterEqual(clip["frames"], 5, clip)  # of 10; a busy machine may drop some
        finally:
            if installed:
                subprocess.run([*dpkg, "--remove", "nesk"], capture_output=True)
            bus.close()
            display.close()
            site.close()
            shutil.rmtree(home, ignore_errors=True)
            if root != "/":
                shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
