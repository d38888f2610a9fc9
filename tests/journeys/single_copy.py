"""One copy of the program per data folder."""

import os
import subprocess
import time

from journey import expect
import main_window


def journey_second_start(s):
    """A second start on the same folder leaves one main window and ends at once; a start on
    another folder runs beside it."""
    main_window.seeded(s)
    second = subprocess.run([s.program, "--data-dir", s.data], env=s.env, capture_output=True, timeout=30)
    expect(second.returncode == 0, "the second start should end quietly, ended with %d: %s"
           % (second.returncode, second.stderr.decode(errors="replace")[-300:]))
    time.sleep(1)
    mains = [w for w in s.windows() if w.name == "Velquist 5.0"]
    expect(len(mains) == 1, "one main window should be shown, found %d" % len(mains))
    expect(s.running(), "the first copy should still run")

    other = os.path.join(s.root, "other")
    os.makedirs(other)
    beside = subprocess.Popen([s.program, "--data-dir", other], env=s.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        # The other folder has no catalogue: its first-start warning shows, then its main window.
        deadline = time.time() + 20
        while time.time() < deadline and beside.poll() is None:
            boxes = [w for w in s.windows() if w.name == "Velquist"]
            if boxes:
                boxes[0].click(boxes[0].width // 2, boxes[0].height // 3)
                s.key("Return")
            if len([w for w in s.windows() if w.name == "Velquist 5.0"]) == 2:
                break
            time.sleep(0.3)
        expect(beside.poll() is None, "a copy on another folder should run beside the first")
        count = len([w for w in s.windows() if w.name == "Velquist 5.0"])
        expect(count == 2, "two main windows should be shown, one per folder; found %d" % count)
    finally:
        beside.kill()
        beside.wait()


JOURNEYS = {
    "second_start": journey_second_start,
}
