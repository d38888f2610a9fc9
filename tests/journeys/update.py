"""Journeys through the update window: new entries from a web server on loopback, and the check for
a new program version."""

import os
import shutil
import subprocess
import sys
import tempfile

import time

from journey import JourneyFailure, eventually, expect, expect_text, px, similar
from controls import UPDATE, region
from main_window import SAMPLE, seeded

SERVER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "update_server.py")

# The update window, in twips.
UPDATE_WINDOW = r"Обновление базы - Программы"
SERVER_BOX = (120, 720, 3375, 315)
UPDATE_BASE = (120, 1200, 1695, 375)
UPDATE_PROGRAM = (1920, 1200, 1815, 375)
STATUS = (120, 120, 4695, 255)


class Server:
    """update_server.py over a folder of its own; files named by their Windows-1251 bytes."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="velquist-server-")
        self.process = subprocess.Popen([sys.executable, SERVER_SCRIPT, "--root", self.root],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        expect(len(line) == 2 and line[0] == "PORT", "the update server did not start")
        self.base = "http://127.0.0.1:%s/" % line[1]

    def put(self, path, content):
        full = os.path.join(os.fsencode(self.root), *path.encode("cp1251").split(b"/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content)

    def close(self):
        self.process.terminate()
        self.process.wait(5)
        shutil.rmtree(self.root, ignore_errors=True)


def answer(s, expected, key="Return"):
    """Reads the message box (its text beside the icon), answers it with key and waits until that
    box, not merely a box of that title, has gone: the update shows several in a row."""
    box = s.window("Velquist")
    seen = box.read("box", (44, 0, box.width - 44, box.height - 40))
    expect(similar(expected, seen, 0.75), "the message box should show %r; OCR read %r" % (expected, seen))
    box.click(box.width // 2, 10)
    s.key(key)
    deadline = time.time() + 10
    while any(w.wid == box.wid for w in s.windows()):
        if time.time() > deadline:
            raise JourneyFailure("the message box %r did not close" % expected)
        time.sleep(0.1)


def open_update_window(s, main, server):
    main.click(UPDATE)
    window = s.window(UPDATE_WINDOW)
    window.click_twips(*SERVER_BOX)
    s.key("ctrl+a", "BackSpace")
    s.type(server.base)
    return window


def journey_update_catalogue(s):
    server = Server()
    try:
        server.put("vq_upd/Programs/spisok.txt",
                   "Калькулятор\r\nБлокнот\r\nПАСЬЯНС\r\nАрхиватор\r\n".encode("cp1251"))
        server.put("vq_upd/Programs/base/Блокнот", "Наберите .LOG в первой строке.\r\n".encode("cp1251"))
        server.put("vq_upd/Programs/base/Архиватор", "Откройте архив без пароля.\r\n".encode("cp1251"))
        main = seeded(s)
        window = open_update_window(s, main, server)
        window.click_twips(*UPDATE_BASE)
        answer(s, "Новых записей 2, обновить?")
        answer(s, "База обновлена!")
        answer(s, "Читать что нового? (будет выполнен переход на сайт)", key="Escape")
        s.gone(UPDATE_WINDOW)

        rows = dict(s.catalogue("SELECT Name, Ref FROM Programs"))
        expect(rows.get("Блокнот") == "Наберите .LOG в первой строке.\r\n", "Блокнот stored as %r" % rows.get("Блокнот"))
        expect(rows.get("Архиватор") == "Откройте архив без пароля.\r\n", "Архиватор stored as %r" % rows.get("Архиватор"))
        expect(len(rows) == len(SAMPLE) + 2, "the catalogue holds %d entries" % len(rows))
        expect(os.path.exists(os.path.join(s.data, "Velquist.dat.bak")), "no copy of the catalogue was kept")
        left = [name for name in os.listdir(s.data) if name.startswith("tmp")]
        expect(not left, "the temporary folder is left behind: %r" % left)

        seen = main.list_text("list-after")
        lines = [line.strip() for line in seen.splitlines() if line.strip()]
        order = ["Архиватор", "Блокнот", "Калькулятор", "Пасьянс", "Тетрис"]
        expect(len(lines) >= len(order), "the list shows %r" % lines)
        for expected, shown in zip(order, lines):
            expect(similar(expected, shown), "the list shows %r where %r belongs" % (lines, expected))
        expect_text("Количество записей: 5", main.count_label("count-after"), "the count label")
    finally:
        server.close()


# The status line and the progress bar under it, in twips.
WORK_AREA = (120, 120, 4695, 585)


def journey_update_apply_large(s):
    """10,000 new entries over a catalogue of some size: the window paints the copy and the insertion
    while they run, and Esc during the insertion leaves the catalogue as it was, byte for byte."""
    server = Server()
    try:
        titles = ["Запись %05d" % i for i in range(10000)]
        server.put("vq_upd/Programs/spisok.txt", ("\r\n".join(titles) + "\r\n").encode("cp1251"))
        body = "Сначала откройте меню, затем удерживайте клавишу. " * 30 + "\r\n"
        for title in titles:
            server.put("vq_upd/Programs/base/" + title, (title + ": " + body).encode("cp1251"))
        others = {"Other": [("Старая запись %05d" % i, "Давний текст. " * 300) for i in range(20000)]}
        main = seeded(s, others=others)
        # The find index is made once at the first start; wait for it, so that it reads nothing meanwhile.
        expect(eventually(lambda: os.path.exists(os.path.join(s.data, "Velquist.find")), 120),
               "the find index was not made")
        before = s.file_bytes("Velquist.dat")

        # Esc while the entries go in: the window closes, and nothing of the run stays.
        window = open_update_window(s, main, server)
        window.click_twips(*UPDATE_BASE)
        answer(s, "Новых записей 10000, обновить?")
        journal = os.path.join(s.data, "Velquist.dat-journal")
        deadline = time.time() + 120
        while not os.path.exists(journal):
            expect(time.time() < deadline, "the entries never started going in")
            time.sleep(0.005)
        s.key("Escape")
        s.gone(UPDATE_WINDOW)
        expect(s.file_bytes("Velquist.dat") == before, "the catalogue changed although the update was cancelled")
        expect_text("Количество записей: %d" % len(SAMPLE), main.count_label("count-cancelled"), "the count label")

        # Again, to the end, with the window watched while it works.
        window = open_update_window(s, main, server)
        window.click_twips(*UPDATE_BASE)
        answer(s, "Новых записей 10000, обновить?")
        area = (px(WORK_AREA[0]), px(WORK_AREA[1]), px(WORK_AREA[2]), px(WORK_AREA[3]))
        shots = []
        deadline = time.time() + 180
        while not any(w.name == "Velquist" for w in s.windows()):
            expect(time.time() < deadline, "the update did not end")
            if os.path.exists(journal) or os.path.exists(os.path.join(s.data, "Velquist.dat.bak.part")):
                shots.append(window.shot("applying", area))
        applying = []
        for shot in shots:
            seen = s.ocr(shot.path)
            if "Добавляем" in seen or "копия" in seen:
                applying.append(shot)
        expect(len(applying) >= 2, "fewer than two pictures of the window while the entries went in (%d taken)"
               % len(shots))
        pictures = {open(shot.path, "rb").read() for shot in applying}
        expect(len(pictures) >= 2, "the window showed the same thing all through the apply")
        answer(s, "База обновлена!")
        answer(s, "Читать что нового? (будет выполнен переход на сайт)", key="Escape")
        s.gone(UPDATE_WINDOW)
        count = s.catalogue("SELECT count(*) FROM Programs")[0][0]
        expect(count == len(SAMPLE) + len(titles), "the catalogue holds %d entries" % count)
        expect_text("Количество записей: %d" % (len(SAMPLE) + len(titles)), main.count_label("count-after"),
                    "the count label")
    finally:
        server.close()


def journey_update_program_equal(s):
    server = Server()
    try:
        server.put("vq_upd/ProgVer.ini", b"[Update]\r\nIntVer=1\r\nTxtVer=5.0\r\n")
        main = seeded(s)
        window = open_update_window(s, main, server)
        window.click_twips(*UPDATE_PROGRAM)
        answer(s, "Вы имеете самую новую версию!")
        expect(eventually(lambda: not os.path.exists(os.path.join(s.data, "ProgVer.ini"))),
               "ProgVer.ini was not deleted")
        expect(s.running(), "the program ended")
        s.window(UPDATE_WINDOW)
        expect(not os.path.exists(os.path.join(s.data, "update.rar")), "an archive was fetched")
    finally:
        server.close()


JOURNEYS = {
    "update_catalogue": journey_update_catalogue,
    "update_program_equal": journey_update_program_equal,
    "update_apply_large": journey_update_apply_large,
}
