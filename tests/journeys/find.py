"""Journeys through the find window: a word of any entry, whatever its category."""

import os

from journey import eventually, expect, expect_text, similar
from controls import CATEGORY, SEARCH, region
from main_window import seeded

FIND_TITLE = r"Поиск по всем записям"
FIND_BOX = (120, 120, 9375, 315)
RESULTS = (120, 540, 9375, 4815)
STATUS = (120, 5535, 4695, 255)

MINESWEEPER = ("Сапёр", "Наберите xyzzy и нажмите Enter: пиксель в углу покажет, где стоят мины.")


def journey_find_in_another_category(s):
    # The word stands only in an entry of another category than the one shown at start.
    main = seeded(s, others={"Games": [MINESWEEPER]})
    before = sorted(s.catalogue("SELECT 'Programs', Name, Ref FROM Programs UNION ALL "
                                "SELECT 'Games', Name, Ref FROM Games"))

    main.click(SEARCH)
    s.key("ctrl+f")
    find = s.window(FIND_TITLE)
    find.click_twips(*FIND_BOX)
    # Another form of the word: "мина" is typed, the text says "мины".
    s.type("мина ")
    results = {}

    def listed():
        results["text"] = find.read("results", region(RESULTS))
        return similar("где стоят мины", results["text"])
    # The selected row's title reads poorly in white on blue; its category and snippet are enough
    # here, and the main window shows the title below.
    expect(eventually(listed, timeout=10),
           "the find window should list the entry with its snippet; OCR read %r" % results.get("text"))
    expect_text("Игры", results["text"], "the result's category")
    find.shot("find-window", (0, 0, find.width, find.height))
    expect_text("Найдено записей: 1", find.read("status", region(STATUS, 0)), "the find window's status line")
    s.key("Return")
    # The find window steps aside for the entry.
    s.gone(FIND_TITLE)

    # The main window shows the category, the title selected and its text, as a click would.
    def category_shown():
        results["category"] = main.w.read("category", region(CATEGORY))
        return "Игры" in results["category"]
    expect(eventually(category_shown), "the category box should read Игры; OCR read %r" % results.get("category"))
    expect_text(MINESWEEPER[1], main.pane("pane-found"), "the text pane")
    expect_text("Количество записей: 1", main.count_label("count-found"), "the count label")
    expect(main.selected_rows("selection-found") > 0, "the found title should be selected in the list")
    expect_text("Сапёр", main.selected_title(), "the selected title")

    # What is stored: the catalogue as it was, and the index beside it.
    after = sorted(s.catalogue("SELECT 'Programs', Name, Ref FROM Programs UNION ALL "
                               "SELECT 'Games', Name, Ref FROM Games"))
    expect(after == before, "finding must not change the catalogue: %s" % after)
    expect(os.path.getsize(os.path.join(s.data, "Velquist.find")) > 0, "the index should lie beside the catalogue")


JOURNEYS = {
    "find_in_another_category": journey_find_in_another_category,
}
