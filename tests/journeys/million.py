"""A million entries in one category: switched to with a click, searched as the user types."""

import os
import shutil
import sqlite3
import time

from journey import eventually, expect, expect_text
from controls import CATEGORY, COUNT, SEARCH, MainWindow, region
from main_window import TABLES

ENTRIES = 1000000
# Titles as "Ёлка 000000" … with other words in turn, so that the list is sorted across words and
# numbers; the entry's text names its title.
WORDS = ["Ёлка", "ель", "Еда", "Doom", "Секрет"]


def title_of(i):
    return "%s %06d" % (WORDS[i % len(WORDS)], i)


def million_catalogue(s):
    """The catalogue, made once and kept beside the journeys' screenshots in the build folder: a few
    entries in Программы (shown at start) and a million in Игры."""
    cached = os.path.join(os.path.dirname(s.artifacts), "million-catalogue", "Velquist.dat")
    if not os.path.exists(cached):
        os.makedirs(os.path.dirname(cached), exist_ok=True)
        partial = cached + ".making"
        if os.path.exists(partial):
            os.remove(partial)
        db = sqlite3.connect(partial)
        for table in TABLES:
            db.execute('CREATE TABLE "%s" ("Name" VARCHAR(50), "Ref" TEXT)' % table)
        db.executemany("INSERT INTO Programs (Name, Ref) VALUES (?, ?)",
                       [("Программа %d" % i, "Текст программы %d" % i) for i in range(3)])
        db.executemany("INSERT INTO Games (Name, Ref) VALUES (?, ?)",
                       ((title_of(i), "Запись «%s»." % title_of(i)) for i in range(ENTRIES)))
        db.commit()
        db.close()
        os.rename(partial, cached)
    shutil.copy(cached, os.path.join(s.data, "Velquist.dat"))


def journey_million_entries(s):
    million_catalogue(s)
    with open(os.path.join(s.data, "Options.ini"), "w", newline="") as f:
        f.write("[Main]\r\nSplashScreen=0\r\nadds=1\r\n")
    s.start()
    main = MainWindow(s)
    expect_text("Количество записей: 3", main.count_label("count-start"), "the count at start")

    # The category box opens its list on a click; Игры is clicked in it.
    main.click(CATEGORY)
    time.sleep(0.6)
    popups = [w for w in s.windows() if w.name != "Velquist 5.0" and w.height > 60]
    expect(popups, "the category box should open its list")
    popups[-1].click_text("categories", "Игры")
    seen = {}

    def counted():
        seen["count"] = main.w.read("count-million", region(COUNT, 0))
        return "1000000" in seen["count"].replace(" ", "")
    # Loading a million titles takes seconds, many more in the sanitizer build.
    expect(eventually(counted, timeout=180),
           "the count should read Количество записей: 1000000; OCR read %r" % seen.get("count"))

    # A prefix typed key by key (letter case and ё as the user types them): the first title that
    # begins with it is selected, far down the list, and its text shown.
    main.click(SEARCH)
    s.type("ЁЛКА 12345")
    expected = "Ёлка 123450"

    def selected():
        seen["row"] = main.selected_title("selected", "rus+eng")
        return "123450" in seen["row"].replace(" ", "")
    expect(eventually(selected, timeout=60), "the selected row should read %s; OCR read %r"
           % (expected, seen.get("row")))
    expect_text("Запись «%s»." % expected, main.pane("pane-million"), "the text pane")
    stored = s.catalogue("SELECT count(*) FROM Games")
    expect(stored == [(ENTRIES,)], "the catalogue should still hold the million entries: %s" % stored)


JOURNEYS = {
    "million_entries": journey_million_entries,
}
