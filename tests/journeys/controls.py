"""The main window's controls where a person finds them, and the steps that every journey shares."""

import subprocess
import time

from journey import BACKGROUND, JourneyFailure, centre, expect, px

# Controls in twips inside the client area: left, top, width, height.
SEARCH = (120, 120, 3855, 285)
LIST = (120, 480, 3855, 7275)
CATEGORY = (4080, 120, 2655, 315)
PRINT = (6840, 120, 975, 255)
TEXT = (4080, 480, 6615, 7275)
ADD = (120, 7800, 1695, 375)
VIEW_SCREEN = (1920, 7800, 1935, 375)
CONFIG = (3960, 7800, 1455, 375)
UPDATE = (5520, 7800, 1455, 375)
ABOUT = (7080, 7800, 1455, 375)
COUNT = (8640, 7905, 2055, 255)
SIZE = (px(10815), px(8265))


def region(control, inset=2):
    left, top, width, height = control
    return px(left) + inset, px(top) + inset, px(width) - 2 * inset, px(height) - 2 * inset


class MainWindow:
    def __init__(self, session):
        self.s = session
        self.w = session.window(r"Velquist 5\.0", size=SIZE)
        self.row_height = None

    def click(self, control, button=1):
        self.w.click_twips(*control, button=button)

    def pane(self, name="pane"):
        # The text pane without its scroll bar.
        x, y, w, h = region(TEXT)
        return self.w.read(name, (x, y, w - 18, h))

    def list_text(self, name="list"):
        return self.w.read(name, region(LIST))

    def count_label(self, name="count"):
        return self.w.read(name, region(COUNT, 0))

    def measure_rows(self, selected_row):
        """The height of one row of the list, from the highlight of the selected row (counted from
        the first row shown)."""
        x0, y0, w, h = region(LIST, 1)
        shot = self.w.shot("row-height", (x0, y0, w, h))
        column = w // 2
        marked = [y for y in range(h) if self._highlighted(shot.pixel(column, y))]
        if not marked:
            raise JourneyFailure("no highlighted row in the list to measure")
        first, last = marked[0], marked[0]
        while last + 1 in marked:
            last += 1
        self.row_height = last - first + 1
        self.first_row_top = y0 + first - selected_row * self.row_height
        return self.row_height

    @staticmethod
    def _highlighted(rgb):
        r, g, b = rgb
        return abs(r - BACKGROUND[0]) + abs(g - BACKGROUND[1]) + abs(b - BACKGROUND[2]) > 120 and b > r

    def click_row(self, row, double=False, button=1):
        """A click in the middle of a row of the list (the list shows its first rows)."""
        if self.row_height is None:
            raise JourneyFailure("row height not measured yet")
        x = px(LIST[0]) + px(LIST[2]) // 3
        y = self.first_row_top + row * self.row_height + self.row_height // 2
        self.w.click(x, y, button=button, double=double)

    def type_search(self, text):
        self.click(SEARCH)
        self.s.key("ctrl+a", "BackSpace")
        self.s.type(text)

    def context_menu(self, row):
        """Right click on a row; the menu appears as a window of its own."""
        self.click_row(row, button=3)
        time.sleep(0.4)

    def selected_title(self, name="selected-title", languages="rus"):
        """The selected row wherever the list has scrolled it, read by OCR: the band of highlighted
        lines, white on blue, turned dark on light. Russian alone by default: the Latin letters that
        look alike would win otherwise."""
        x, y, w, h = region(LIST, 1)
        shot = self.w.shot(name, (x, y, w, h))
        marked = [row for row in range(h) if self._highlighted(shot.pixel(w // 2, row))]
        if not marked:
            return ""
        band = self.w.shot(name + "-row", (x, y + marked[0], w // 2, marked[-1] - marked[0] + 1))
        dark = band.path[:-4] + "-dark.png"
        subprocess.run(["convert", band.path, "-colorspace", "Gray", "-negate", "-threshold", "40%", "-resize",
                        "300%", dark], check=True)
        return subprocess.run(["tesseract", dark, "-", "-l", languages, "--psm", "7"], capture_output=True,
                              text=True).stdout

    def selected_rows(self, name="selection"):
        x0, y0, w, h = region(LIST, 1)
        shot = self.w.shot(name, (x0, y0, w, h))
        return sum(1 for y in range(h) if self._highlighted(shot.pixel(w // 2, y)))


def first_start(session, *args):
    """The first start over an empty folder: the warning, then the main window."""
    session.start(*args)
    box = session.window(r"Velquist", timeout=15)
    text = box.read("first-start-warning")
    expect("файл" in text.lower() and "обновлений" in text.lower(),
           "the first start should warn that the catalogue was missing; OCR read %r" % text)
    # Without a window manager a box takes the keyboard only after a click into it.
    box.click(box.width // 2, box.height // 3)
    session.key("Return")
    return MainWindow(session)


def add_entries(main, entries):
    """Adds entries through the add dialog, several in one showing, then closes it."""
    main.click(ADD)
    dialog = main.s.window(r"Добавление новой записи")
    for title, text in entries:
        dialog.click_twips(120, 360, 3855, 285)  # the title box
        main.s.key("ctrl+a", "BackSpace")
        main.s.type(title)
        dialog.click_twips(120, 1200, 5055, 4215)  # the text box
        main.s.key("ctrl+a", "BackSpace")
        main.s.type(text)
        dialog.click_twips(2160, 5520, 1455, 375)  # "Добавить"
    dialog.click_twips(3720, 5520, 1455, 375)  # "Отмена"
    main.s.gone(r"Добавление новой записи")
