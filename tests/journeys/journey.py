"""Runs the built program as a person does: its own X server, a fresh data folder, the mouse and
the keys through xdotool, what is seen from screenshots (pixels and OCR), what is stored from the
files and the catalogue."""

import difflib
import os
import re
import shutil
import sqlite3
import subprocess
import tempfile
import time

TWIPS_PER_PIXEL = 15
BACKGROUND = (240, 238, 224)


class JourneyFailure(Exception):
    pass


def px(twips):
    return round(twips / TWIPS_PER_PIXEL)


def centre(left, top, width, height):
    """The middle of a control laid out in twips, in pixels inside its window."""
    return px(left) + px(width) // 2, px(top) + px(height) // 2


class Shot:
    """A screenshot as RGB pixels."""

    def __init__(self, path):
        self.path = path
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
        self.width, self.height = map(int, size.stdout.split())
        self.data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


class Window:
    def __init__(self, session, wid, name, x, y, width, height):
        self.session, self.wid, self.name = session, wid, name
        self.x, self.y, self.width, self.height = x, y, width, height

    def click(self, x, y, button=1, double=False):
        self.session.click(self.x + x, self.y + y, button, double)

    def click_twips(self, left, top, width, height, button=1):
        x, y = centre(left, top, width, height)
        self.click(x, y, button)

    def shot(self, name, region=None):
        """region: (x, y, width, height) inside the window."""
        rx, ry, rw, rh = region or (0, 0, self.width, self.height)
        return self.session.shot(name, (self.x + rx, self.y + ry, rw, rh))

    def read(self, name, region=None):
        return self.session.ocr(self.shot(name, region).path)

    def read_words(self, name, region=None):
        """The words of small print on buttons and in boxes, as a set; punctuation left out."""
        return self.session.ocr_sparse(self.shot(name, region).path)

    def find_text(self, name, word, region=None):
        """Where OCR finds word (a letter may be wrong) in the window: its centre, or None."""
        rx, ry = (region or (0, 0))[:2]
        for text, x, y in self.session.ocr_words(self.shot(name, region).path):
            if similar(word, text, 0.75) and abs(len(text) - len(word)) <= 2:
                return rx + x, ry + y
        return None

    def click_text(self, name, word, region=None):
        where = self.find_text(name, word, region)
        if where is None:
            raise JourneyFailure("%r not found in the window %r" % (word, self.name))
        self.click(*where)


class Session:
    """One X server, one data folder, one copy of the program."""

    def __init__(self, program, name, artifacts, screen="1024x768x24"):
        self.program = os.path.abspath(program)
        self.name = name
        self.artifacts = os.path.join(os.path.abspath(artifacts), name)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self.root = tempfile.mkdtemp(prefix="velquist-journey-")
        self.data = os.path.join(self.root, "data")
        os.makedirs(self.data)
        self.shots = 0
        read_end, write_end = os.pipe()
        self.xserver = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-screen", "0", screen],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise JourneyFailure("the X server did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, HOME=self.root, XDG_RUNTIME_DIR=self.root,
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.keyboard_with_cyrillic()
        self.wm = self.window_manager()
        self.process = None
        self.log = None

    def window_manager(self):
        """A person's desktop has one: it frames, places and focuses the windows, and a program must work
        with it. Returns once it has taken the screen."""
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                                   text=True)
            if "window id" in probe.stdout:
                return wm
            time.sleep(0.05)
        wm.kill()
        raise JourneyFailure("the window manager did not start")

    def keyboard_with_cyrillic(self):
        """Puts every Cyrillic letter on a key of its own. Without this, xdotool types each letter by
        re-mapping a spare key for a moment, and a busy program reads some of those keys under the
        old mapping, so letters go missing."""
        table = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True, text=True, check=True)
        spare = []
        for line in table.stdout.splitlines():
            code, _, symbols = line.partition("=")
            symbols = symbols.split()
            if not symbols or symbols[0].startswith("XF86"):
                spare.append(int(code.split()[1]))
        letters = [chr(c) for c in range(ord("а"), ord("я") + 1)] + ["ё"]
        if len(spare) < len(letters):
            raise JourneyFailure("the X server's keyboard has too few spare keys for Cyrillic")
        lines = []
        for code, letter in zip(reversed(spare), letters):
            lower, upper = "0x%x" % (0x1000000 + ord(letter)), "0x%x" % (0x1000000 + ord(letter.upper()))
            lines.append("keycode %d = %s %s" % (code, lower, upper))
        subprocess.run(["xmodmap", "-"], input="\n".join(lines) + "\n", env=self.env, text=True, check=True)

    # The program.
    def start(self, *args):
        self.log = open(os.path.join(self.artifacts, "program.log"), "w")
        self.process = subprocess.Popen([self.program, "--data-dir", self.data, *args], env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def close(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.wm.terminate()
        try:
            self.wm.wait(5)
        except subprocess.TimeoutExpired:
            self.wm.kill()
        self.xserver.terminate()
        try:
            self.xserver.wait(5)
        except subprocess.TimeoutExpired:
            self.xserver.kill()
        if self.log:
            self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    # Windows.
    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise JourneyFailure("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result.stdout

    def windows(self):
        found = []
        ids = self.xdotool("search", "--onlyvisible", "--classname", ".", check=False).split()
        for wid in dict.fromkeys(ids):
            name = self.xdotool("getwindowname", wid, check=False).strip()
            # xwininfo, not xdotool's geometry: under a window manager's frame xdotool counts the
            # frame's offset twice.
            info = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True, text=True).stdout
            values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                     info, re.M))
            try:
                window = Window(self, wid, name, int(values["Absolute upper-left X"]),
                                int(values["Absolute upper-left Y"]), int(values["Width"]), int(values["Height"]))
            except (KeyError, ValueError):
                continue
            if window.width > 8 and window.height > 8:
                found.append(window)
        return found

    def window(self, title, timeout=10, size=None):
        """The visible window whose title matches title (a regular expression) in full."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.running():
                raise JourneyFailure("the program ended while waiting for the window %r" % title)
            for window in self.windows():
                if re.fullmatch(title, window.name) and (size is None or (window.width, window.height) == size):
                    time.sleep(0.3)  # let it paint
                    return window
            time.sleep(0.1)
        shown = ", ".join("%r %dx%d" % (w.name, w.width, w.height) for w in self.windows())
        self.shot("missing-window")
        raise JourneyFailure("no window %r appeared within %d s; shown: %s" % (title, timeout, shown or "none"))

    def gone(self, title, timeout=5):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not any(re.fullmatch(title, w.name) for w in self.windows()):
                return
            time.sleep(0.1)
        raise JourneyFailure("the window %r is still open" % title)

    # Hands.
    def click(self, x, y, button=1, double=False):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdotool("click", "--repeat", 2 if double else 1, "--delay", 80, button)
        time.sleep(0.25)

    def type(self, text):
        # Into the focused window, key by key; every key is released.
        self.xdotool("type", "--delay", 40, "--", text)
        time.sleep(0.2)

    def key(self, *names):
        for name in names:
            self.xdotool("key", "--delay", 50, name)
        time.sleep(0.25)

    # Eyes.
    def shot(self, name, region=None):
        self.shots += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, name))
        args = ["import", "-display", self.env["DISPLAY"], "-window", "root"]
        if region:
            x, y, w, h = region
            args += ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
        subprocess.run(args + [path], env=self.env, check=True)
        return Shot(path)

    def ocr(self, path):
        big = path[:-4] + "-x3.png"
        subprocess.run(["convert", path, "-resize", "300%", "-colorspace", "Gray", big], check=True)
        result = subprocess.run(["tesseract", big, "-", "-l", "rus+eng", "--psm", "6"], capture_output=True,
                                text=True)
        return result.stdout

    def ocr_sparse(self, path):
        # Coloured pixels (the icons beside button captions) go white first; they read as letters.
        clean = path[:-4] + "-words.png"
        subprocess.run(["convert", path, "(", "+clone", "-colorspace", "HSL", "-channel", "G", "-separate",
                        "+channel", "-threshold", "15%", ")", "-compose", "Screen", "-composite",
                        "-colorspace", "Gray", "-resize", "400%", "-threshold", "50%", clean], check=True)
        result = subprocess.run(["tesseract", clean, "-", "-l", "rus", "--psm", "11"], capture_output=True,
                                text=True)
        return {re.sub(r"[^\w]", "", word) for word in result.stdout.split()} - {""}

    def ocr_words(self, path):
        """Every word OCR reads, with the centre of its box in the picture's pixels."""
        big = path[:-4] + "-x3.png"
        subprocess.run(["convert", path, "-resize", "300%", "-colorspace", "Gray", big], check=True)
        result = subprocess.run(["tesseract", big, "-", "-l", "rus+eng", "--psm", "6", "tsv"],
                                capture_output=True, text=True)
        words = []
        for line in result.stdout.splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) == 12 and cells[11].strip():
                left, top, width, height = map(int, cells[6:10])
                words.append((cells[11].strip(), (left + width // 2) // 3, (top + height // 2) // 3))
        return words

    # Memory.
    def catalogue(self, sql, *params):
        path = os.path.join(self.data, "Velquist.dat")
        with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
            return db.execute(sql, params).fetchall()

    def file_bytes(self, name):
        with open(os.path.join(self.data, name), "rb") as f:
            return f.read()


def similar(expected, seen, at_least=0.8):
    """OCR reads small print with a letter wrong here and there."""
    expected = " ".join(expected.split())
    seen = " ".join(seen.split())
    if expected in seen:
        return True
    best = 0.0
    n = len(expected)
    for start in range(0, max(1, len(seen) - n + 1)):
        best = max(best, difflib.SequenceMatcher(None, expected, seen[start:start + n]).ratio())
    return best >= at_least


def eventually(check, timeout=5):
    """True once check() holds; the program writes after its dialog has gone."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if check():
            return True
        time.sleep(0.1)
    return check()


def expect(condition, message):
    if not condition:
        raise JourneyFailure(message)


def expect_text(expected, seen, where):
    expect(similar(expected, seen), "%s should show %r; OCR read %r" % (where, expected, " ".join(seen.split())))
