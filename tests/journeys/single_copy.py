"""One copy of the program per data folder."""

import os
import subprocess
import time

from journey import JourneyFailure, expect
import main_window


def journey_second_start(s):
    """A second start on the same folder leaves one main window and ends at once; a start on
    another folder runs beside it. The folder starts with the empty lock a power cut leaves."""
    open(os.path.join(s.data, "Velquist.lock"), "w").close()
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


def journey_folder_for_a_lock(s):
    """A folder where the lock file belongs: the start names it in a message box and on the
    terminal, and ends with an error once the box is closed; the folder stays."""
    lock = os.path.join(s.data, "Velquist.lock")
    os.makedirs(lock)
    s.start()
    box = s.window("Velquist", timeout=20)
    text = box.read("the-box")
    expect("блокировки" in text and "папка" in text, "the box should say the lock is a folder; OCR read %r"
           % " ".join(text.split()))
    s.key("Return")
    try:
        code = s.process.wait(10)
    except subprocess.TimeoutExpired:
        raise JourneyFailure("the program should end once the box is closed")
    expect(code == 3, "the start should end with code 3, ended with %d" % code)
    s.log.flush()
    with open(s.log.name, encoding="utf-8", errors="replace") as log:
        said = log.read()
    expect(lock + " должен быть файлом блокировки Velquist, а это папка." in said,
           "the terminal should name the lock; it read %r" % said[-400:])
    expect(os.path.isdir(lock), "the folder in place of the lock should stay")


JOURNEYS = {
    "second_start": journey_second_start,
    "folder_for_a_lock": journey_folder_for_a_lock,
}
