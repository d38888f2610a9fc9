"""Journeys through the decorative windows: the splash at start-up, the About window and the
credits."""

import os
import sqlite3
import time

from controls import ABOUT
from journey import expect, expect_text, px
from main_window import SAMPLE, TABLES, seeded

SCREEN = (1024, 768)
ABOUT_SIZE = (px(6720), px(3510))
TEAM_BUTTON = (4800, 480, 1815, 375)
VERSION_LABEL = (1800, 120, 2415, 255)


def geometries(session):
    """(x, y, width, height) of every visible window, in one quick look."""
    out = session.xdotool("search", "--onlyvisible", "--classname", ".", "getwindowgeometry", "--shell", "%@",
                          check=False)
    found, values = [], {}
    for line in out.split():
        key, _, value = line.partition("=")
        values[key] = value
        if key == "SCREEN":
            try:
                found.append((int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])))
            except (KeyError, ValueError):
                pass
            values = {}
    return found


def splash_grows_then_main_window(session):
    _write_catalogue_and_options(session, "[Main]\r\nSplashScreen=1\r\n")
    session.start()
    sizes = []
    deadline = time.time() + 15
    main_seen = False
    while time.time() < deadline and not main_seen:
        for x, y, w, h in geometries(session):
            if w <= 400 and h <= 200 and w > 8 and h > 8:
                sizes.append((x, y, w, h))
            if (w, h) == (px(10815), px(8265)):
                main_seen = True
        time.sleep(0.005)
    expect(main_seen, "the main window did not come after the splash")
    expect(sizes, "no splash window was seen")
    full = [s for s in sizes if (s[2], s[3]) == (400, 200)]
    expect(full, "the splash never reached 400 x 200; seen: %r" % sorted(set(sizes))[:10])
    x, y, w, h = full[0]
    expect((x + w // 2, y + h // 2) in [(SCREEN[0] // 2 + dx, SCREEN[1] // 2 + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)],
           "the splash is not in the middle of the screen: %r" % (full[0],))
    smaller = [s for s in sizes if s[2] < 400]
    expect(smaller, "the splash did not grow: it was only ever seen at full size")
    # Only one main window, and the splash is gone.
    time.sleep(0.5)
    shown = geometries(session)
    expect(sum(1 for g in shown if (g[2], g[3]) == (px(10815), px(8265))) == 1, "not exactly one main window: %r" % shown)
    expect(not any((g[2], g[3]) == (400, 200) for g in shown), "the splash is still open")


def _write_catalogue_and_options(session, options):
    db = sqlite3.connect(os.path.join(session.data, "Velquist.dat"))
    for table in TABLES:
        db.execute('CREATE TABLE "%s" ("Name" VARCHAR(50), "Ref" TEXT)' % table)
    db.executemany('INSERT INTO Programs (Name, Ref) VALUES (?, ?)', SAMPLE)
    db.commit()
    db.close()
    with open(os.path.join(session.data, "Options.ini"), "w", newline="") as f:
        f.write(options)


def open_about(session):
    main = seeded(session)
    main.click(ABOUT)
    about = session.window(r"Velquist 5\.0", size=ABOUT_SIZE)
    return main, about


def about_window(session):
    main, about = open_about(session)
    shot = about.shot("about")
    expect(shot.pixel(about.width - 3, about.height // 2) == (0, 0, 0) or shot.pixel(5, about.height - 5) == (0, 0, 0),
           "the About window is not black")
    x, y = px(VERSION_LABEL[0]), px(VERSION_LABEL[1])
    expect_text("Velquist 5.0.500", about.read("version", (x, y, px(VERSION_LABEL[2]) + 20, px(VERSION_LABEL[3]) + 4)),
                "the version line")
    # Something is drawn at the logo's place (the egg), on the black.
    logo = [shot.pixel(i, j) for i in range(10, 110, 6) for j in range(12, 110, 6)]
    expect(sum(1 for p in logo if p != (0, 0, 0)) > len(logo) // 4, "the logo is not drawn")


def credits_scroll_and_close(session):
    main, about = open_about(session)
    about.click_twips(*TEAM_BUTTON)
    credits = session.window(r".*", size=SCREEN, timeout=10)
    time.sleep(1.5)
    first = credits.shot("credits-1")
    time.sleep(1.0)
    second = credits.shot("credits-2")
    lit = lambda shot: [y for y in range(0, SCREEN[1], 2) if any(shot.pixel(x, y) != (0, 0, 0) and sum(shot.pixel(x, y)) > 300 for x in range(0, SCREEN[0], 4))]
    rows1, rows2 = lit(first), lit(second)
    expect(rows1 and rows2, "no white text on the black screen")
    corner = first.pixel(2, 2)
    expect(sum(corner) < 30, "the screen did not turn black: %r" % (corner,))
    expect(rows2[0] < rows1[0], "the text did not move up (%d then %d)" % (rows1[0], rows2[0]))
    session.key("a")
    deadline = time.time() + 5
    while time.time() < deadline and any((g[2], g[3]) == SCREEN for g in geometries(session)):
        time.sleep(0.1)
    expect(not any((g[2], g[3]) == SCREEN for g in geometries(session)), "a key did not close the credits")
    session.window(r"Velquist 5\.0", size=ABOUT_SIZE)


def hidden_logo_windows(session):
    """"logo" typed in the search box shows the first logo window; a click leads to the second,
    whose click closes both."""
    first_size, second_size = (px(7095), px(3825)), (px(7125), px(4770))
    main = seeded(session)
    main.type_search("logo")
    first = session.window(r".*", size=first_size)
    shot = first.shot("logo2")
    lit = [shot.pixel(i, j) for i in range(5, first.width, 23) for j in range(5, first.height, 23)]
    expect(len(set(lit)) > 3, "the first logo window should show its picture")
    first.click(first.width // 2, first.height // 2)
    second = session.window(r".*", size=second_size)
    second.click(second.width // 2, second.height // 2)
    time.sleep(0.5)
    left = [w for w in session.windows() if (w.width, w.height) in (first_size, second_size)]
    expect(not left, "a click on the second logo window should close both; still open: %d" % len(left))
    expect(session.running(), "the program should go on")


JOURNEYS = {
    "hidden_logo_windows": hidden_logo_windows,
    "splash_then_main_window": splash_grows_then_main_window,
    "about_window": about_window,
    "credits_scroll_and_close": credits_scroll_and_close,
}
