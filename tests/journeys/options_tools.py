"""Journeys through the options window, the hidden small tool and the joke window."""

import time

from journey import eventually, expect, px, similar
from controls import CONFIG, MainWindow, region
from main_window import seeded

RUN_COUNTER = (8280, 120, 2415, 255)  # the main window's red run counter

# The options window, in twips.
OPTIONS = r"Настройка программы"
RUNS_COUNT = (120, 840, 2655, 255)
LEVEL_TEXT = (4560, 480, 615, 285)
OK = (3840, 1800, 1335, 375)

# The small tool.
TOOL = r"Small tool"
TOOL_TEXT = (1560, 120, 2055, 255)
OPEN = (1320, 480, 1095, 375)


# The OCR reads Latin words with its Russian letters that look the same.
LOOKALIKES = str.maketrans("ехрогсаюку", "exporcaoky")


def red_pixels(main, name):
    x, y, w, h = region(RUN_COUNTER, 0)
    shot = main.w.shot(name, (x, y, w, h))
    return sum(1 for i in range(w) for j in range(h) if shot.pixel(i, j)[0] > 180 and max(shot.pixel(i, j)[1:]) < 90)


def option(session, key):
    text = session.file_bytes("Options.ini").decode("cp1251")
    for line in text.splitlines():
        if line.startswith(key + "="):
            return line[len(key) + 1:]
    return None


def journey_options(session):
    # A level at the scroll bar's own start: the level controls stay usable until the user's
    # first change, also under an X server without a compositor.
    main = seeded(session, options="[Main]\r\nSplashScreen=0\r\nadds=1\r\nTraspLevel=125\r\n")
    expect(red_pixels(main, "counter-before") > 20, "the main window should show its red run counter")
    main.click(CONFIG)
    options = session.window(OPTIONS, size=(354, 155))
    options.shot("options")
    # The square of the check box.
    options.click(px(RUNS_COUNT[0]) + 7, px(RUNS_COUNT[1]) + px(RUNS_COUNT[3]) // 2)
    expect(eventually(lambda: red_pixels(main, "counter-after") == 0),
           "the run counter should disappear at once when its box is unchecked")
    expect(eventually(lambda: option(session, "ShowRun") == "0"),
           "ShowRun should be stored as 0; Options.ini holds %r" % option(session, "ShowRun"))

    options.click_twips(*LEVEL_TEXT)
    session.key("ctrl+a", "BackSpace")
    session.type("2")
    session.type("0")
    expect(option(session, "TraspLevel") == "125",
           "a partly typed level should change nothing; TraspLevel is %r" % option(session, "TraspLevel"))
    session.type("0")
    expect(eventually(lambda: option(session, "TraspLevel") == "200"),
           "the typed level 200 should be stored; TraspLevel is %r" % option(session, "TraspLevel"))

    options.click_twips(*OK)
    session.gone(OPTIONS)
    expect(session.running(), "the program should still run after the options close")
    expect(red_pixels(main, "counter-closed") == 0, "the run counter should stay hidden")


def journey_small_tool(session):
    main = seeded(session)
    main.type_search("small_tool")
    tool = session.window(TOOL, size=(329, 64))
    tool.shot("tool")
    seen = tool.read("tool-box", (px(TOOL_TEXT[0]), px(TOOL_TEXT[1]), px(TOOL_TEXT[2]), px(TOOL_TEXT[3])))
    expect(similar("explorer.exe", seen.translate(LOOKALIKES), 0.75),
           "the small tool's box should hold explorer.exe; OCR read %r" % seen)

    tool.click_twips(*TOOL_TEXT)
    session.key("ctrl+a", "BackSpace")
    session.type("xyu")
    tool.click_twips(*OPEN)
    joke = session.window(r"xyu", size=(155, 412))
    # The padlock's body, left of its keyhole, is golden.
    r, g, b = joke.shot("joke").pixel(62, 160)
    expect(r > 160 and 110 < g < 200 and b < 90, "the joke picture should show; the middle is %r" % ((r, g, b),))
    joke.click(77, 100)
    session.gone(r"xyu")
    time.sleep(0.3)
    expect(session.running(), "the program should still run after the joke window closes")
    session.window(TOOL)


JOURNEYS = {
    "options": journey_options,
    "small_tool": journey_small_tool,
}
