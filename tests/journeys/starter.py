"""The first start over a fresh folder with the starter catalogue: every category has entries, a
word is found in all of them, and an entry's picture shows."""

import os

from journey import eventually, expect, expect_text, similar
from controls import SEARCH, VIEW_SCREEN, first_start, region
from find import FIND_BOX, FIND_TITLE, RESULTS, STATUS

# The category box's items in their order, by table.
SHOWN = [("Tech", "Бытовая техника"), ("WebSites", "Веб-сайты"), ("Games", "Игры"),
         ("MobileGames", "Мобильные игры"), ("MobilePhones", "Мобильные телефоны"),
         ("OS", "Операционные системы"), ("Programs", "Программы"), ("Other", "Разное"), ("Movie", "Фильмы")]
# The background every starter picture is drawn on.
PICTURE_BACKGROUND = (24, 64, 112)


def titles(s, table):
    return [name for (name,) in s.catalogue('SELECT Name FROM "%s"' % table)]


def journey_starter_catalogue(s):
    main = first_start(s)
    expect(all(titles(s, table) for table, _ in SHOWN), "every category of the new catalogue should have entries")
    pictures = os.listdir(os.path.join(s.data, "ScreenShots"))
    expect(len(pictures) >= 3, "the starter's pictures should be in ScreenShots: %s" % pictures)

    # Every category by keyboard: the category box is two Tabs after the search box; Home goes to
    # the first category, Down to the next.
    main.click(SEARCH)
    s.key("Tab", "Tab", "Home")
    for index, (table, name) in enumerate(SHOWN):
        if index:
            s.key("Down")
        stored = titles(s, table)
        expect_text("Количество записей: %d" % len(stored), main.count_label("count-" + table), "the count of " + name)
        # Counts repeat between categories; the titles do not.
        listed = main.list_text("list-" + table)
        seen = [title for title in stored if similar(title, listed, 0.75)]
        expect(len(seen) >= 2, "the list of %s should show its titles; OCR read %r" % (name, listed))

    # Find a word of one entry from the last category shown.
    s.key("ctrl+f")
    find = s.window(FIND_TITLE)
    find.click_twips(*FIND_BOX)
    s.type("ромеро")
    results = {}

    def listed():
        results["text"] = find.read("results", region(RESULTS))
        return similar("Игры", results["text"]) and similar("Ромеро", results["text"], 0.7)
    expect(eventually(listed, timeout=15), "the find window should list the Doom II entry; OCR read %r"
           % results.get("text"))
    expect_text("Найдено записей: 1", find.read("status", region(STATUS, 0)), "the find window's status line")
    s.key("Return")
    s.gone(FIND_TITLE)
    expect_text("Дойдите до последнего уровня Doom II", main.pane("pane-found"), "the found entry's text")

    # A picture of an entry of the category now shown: the only one opens the viewer at once.
    main.type_search("Код")
    expect_text("вверх, вверх, вниз, вниз", main.pane("pane-konami"), "the Konami entry's text")
    main.click(VIEW_SCREEN)
    viewer = s.window(r"Скриншот к Код Konami в Gradius и Contra")
    shot = viewer.shot("viewer")
    sampled = [shot.pixel(x, y) for x in range(0, viewer.width, 7) for y in range(0, viewer.height, 7)]
    ours = sum(1 for rgb in sampled if all(abs(a - b) < 12 for a, b in zip(rgb, PICTURE_BACKGROUND)))
    expect(ours > len(sampled) // 3, "the viewer should show the starter's picture; %d of %d pixels are its background"
           % (ours, len(sampled)))


JOURNEYS = {
    "starter_catalogue": journey_starter_catalogue,
}
