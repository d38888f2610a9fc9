"""The program installed as a package installs it: into a prefix, started from there; and the
copy installed from the Debian package itself."""

import os
import sqlite3
import subprocess

from controls import MainWindow
from journey import eventually, expect
from update import UPDATE_PROGRAM, Server, answer, open_update_window

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def installed_copy_at_work(s, data):
    """Starts s.program with no data folder given: the message about the new catalogue, then the
    main window; the catalogue lands in data, nothing beside the program. A newer version on the
    update server is named, and left to whatever installed the copy."""
    s.log = open(os.path.join(s.artifacts, "program.log"), "w")
    s.process = subprocess.Popen([s.program], env=s.env, stdout=s.log, stderr=subprocess.STDOUT)
    box = s.window(r"Velquist", timeout=20)
    box.click(box.width // 2, box.height // 3)
    s.key("Return")
    main = MainWindow(s)
    expect(eventually(lambda: os.path.exists(os.path.join(data, "Velquist.dat"))),
           "the installed copy should keep its catalogue in %s; found %s" % (data, os.listdir(s.root)))
    expect(not os.path.exists(os.path.join(os.path.dirname(s.program), "Velquist.dat")),
           "the installed copy must not write beside itself")

    server = Server()
    try:
        server.put("vq_upd/ProgVer.ini", b"[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n")
        server.put("vq_upd/update.rar", b"Rar!")
        window = open_update_window(s, main, server)
        window.click_twips(*UPDATE_PROGRAM)
        answer(s, "Доступна версия 5.1. Velquist установлен в систему: обновите его тем же способом, каким "
                  "устанавливали (например, через apt).")
        expect(s.running(), "the program ended")
        expect(not os.path.exists(os.path.join(data, "update.rar")), "the installed copy fetched update.rar")
    finally:
        server.close()


def journey_installed_copy(s):
    """`cmake --install` into a fresh prefix; the installed program keeps its catalogue in the
    user's data folder, not beside itself."""
    build = os.path.dirname(s.program)
    prefix = os.path.join(s.root, "prefix")
    installed = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
    expect(installed.returncode == 0, "cmake --install failed: %s" % installed.stderr[-500:])
    for path in ["bin/velquist", "bin/velquist-publish", "share/applications/org.velquist.velquist.desktop",
                 "share/metainfo/org.velquist.velquist.metainfo.xml", "share/icons/hicolor/scalable/apps/velquist.svg",
                 "share/man/man1/velquist.1.gz", "share/man/man1/velquist-publish.1.gz",
                 "share/doc/velquist/copyright", "share/doc/velquist/changelog.Debian.gz",
                 "share/velquist/starter/Velquist.dat"] + [
                     "share/icons/hicolor/%dx%d/apps/velquist.png" % (n, n) for n in ICON_SIZES]:
        expect(os.path.exists(os.path.join(prefix, path)), "the installation lacks %s" % path)

    s.program = os.path.join(prefix, "bin", "velquist")
    s.env["XDG_DATA_HOME"] = os.path.join(s.root, ".local", "share")
    installed_copy_at_work(s, os.path.join(s.root, ".local", "share", "Velquist"))


def journey_installed_package(s):
    """The copy the Debian package installed (--program /usr/bin/velquist), started by a user with a
    fresh home: its main window appears and its data goes to ~/.local/share/Velquist."""
    expect(os.path.exists(os.path.join(os.path.dirname(s.program), "..", "share", "velquist", "installed")),
           "%s is not an installed copy" % s.program)
    s.env.pop("XDG_DATA_HOME", None)
    installed_copy_at_work(s, os.path.join(s.root, ".local", "share", "Velquist"))


JOURNEYS = {
    "installed_copy": journey_installed_copy,
}

# Run by scripts/package-check.sh against the installed package, not by CTest against the build.
PACKAGE_JOURNEYS = {
    "installed_package": journey_installed_package,
}
