"""The program installed as a package installs it: into a prefix, started from there."""

import os
import sqlite3
import subprocess

from journey import eventually, expect


def journey_installed_copy(s):
    """`cmake --install` into a fresh prefix; the installed program keeps its catalogue in the
    user's data folder, not beside itself."""
    build = os.path.dirname(s.program)
    prefix = os.path.join(s.root, "prefix")
    installed = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
    expect(installed.returncode == 0, "cmake --install failed: %s" % installed.stderr[-500:])
    for path in ("bin/velquist", "share/applications/velquist.desktop",
                 "share/metainfo/example.velquist.Velquist.metainfo.xml",
                 "share/icons/hicolor/48x48/velquist.png", "share/icons/hicolor/256x256/velquist.png",
                 "share/doc/velquist/copyright", "share/velquist/starter/Velquist.dat"):
        expect(os.path.exists(os.path.join(prefix, path)), "the installation lacks %s" % path)

    s.program = os.path.join(prefix, "bin", "velquist")
    s.env["XDG_DATA_HOME"] = os.path.join(s.root, ".local", "share")
    s.log = open(os.path.join(s.artifacts, "program.log"), "w")
    s.process = subprocess.Popen([s.program], env=s.env, stdout=s.log, stderr=subprocess.STDOUT)
    box = s.window(r"Velquist", timeout=20)
    box.click(box.width // 2, box.height // 3)
    s.key("Return")
    s.window(r"Velquist 5\.0")
    data = os.path.join(s.root, ".local", "share", "Velquist")
    expect(eventually(lambda: os.path.exists(os.path.join(data, "Velquist.dat"))),
           "the installed copy should keep its catalogue in %s; found %s" % (data, os.listdir(s.root)))
    expect(not os.path.exists(os.path.join(prefix, "bin", "Velquist.dat")),
           "the installed copy must not write beside itself")
    # Its first start copies the installed starter catalogue, pictures and all.
    with sqlite3.connect("file:%s?mode=ro" % os.path.join(data, "Velquist.dat"), uri=True) as db:
        count = db.execute("SELECT COUNT(*) FROM Programs").fetchone()[0]
    expect(count > 0, "the installed copy should start with the starter catalogue's entries")
    shots = os.path.join(data, "ScreenShots")
    expect(eventually(lambda: os.path.isdir(shots) and os.listdir(shots)),
           "the starter's pictures should be copied to %s" % shots)


JOURNEYS = {
    "installed_copy": journey_installed_copy,
}
