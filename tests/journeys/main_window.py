"""Journeys through the main window, its entry dialogs, its commands and the picture windows."""

import os
import sqlite3
import subprocess
import time

from journey import BACKGROUND, JourneyFailure, eventually, expect, expect_text, px, similar
from controls import LIST, PRINT, VIEW_SCREEN, MainWindow, add_entries, first_start, region

TABLES = ["Games", "MobileGames", "MobilePhones", "OS", "Programs", "Tech", "WebSites", "Movie", "Other"]
SIGN_OFF = "© Velquist velquist.example\r\n"

SAMPLE = [
    ("Калькулятор", "Введите 12345 и нажмите Enter."),
    ("Пасьянс", "Удерживайте Shift и нажмите F2."),
    ("Тетрис", "Нажмите F1 и держите."),
]


def seeded(session, entries=SAMPLE, options="[Main]\r\nSplashScreen=0\r\nadds=1\r\n", others=None):
    """A data folder with a catalogue of the given "Программы" entries (and those of others, by
    table), then the program started."""
    db = sqlite3.connect(os.path.join(session.data, "Velquist.dat"))
    for table in TABLES:
        db.execute('CREATE TABLE "%s" ("Name" VARCHAR(50), "Ref" TEXT)' % table)
    db.executemany('INSERT INTO Programs (Name, Ref) VALUES (?, ?)', entries)
    for table, rows in (others or {}).items():
        db.executemany('INSERT INTO "%s" (Name, Ref) VALUES (?, ?)' % table, rows)
    db.commit()
    db.close()
    with open(os.path.join(session.data, "Options.ini"), "w", newline="") as f:
        f.write(options)
    session.start()
    return MainWindow(session)


def stored(session, table="Programs"):
    return dict(session.catalogue('SELECT Name, Ref FROM "%s"' % table))


def shows(main, text, where):
    expect_text(text, main.pane(where), "the text pane (%s)" % where)


def shows_control(main, control, name):
    """True when the control is painted (it differs from the window's plain background)."""
    x, y, w, h = region(control, 3)
    shot = main.w.shot(name, (x, y, w, h))
    return any(shot.pixel(i, j) != BACKGROUND for i in range(0, w, 3) for j in range(0, h, 3))


def menu_window(session):
    for window in session.windows():
        if window.name != "Velquist 5.0" and window.height > 60 and window.width < 400:
            return window
    raise JourneyFailure("the context menu did not open")


def context_command(main, row, *path):
    """Right click on a row, then click through the menu: path holds the first word of each item."""
    main.context_menu(row)
    menu = menu_window(main.s)
    for i, word in enumerate(path):
        menu.click_text("menu-" + word, word)
        if i + 1 < len(path):
            time.sleep(0.6)
            menus = [w for w in main.s.windows() if w.name != "Velquist 5.0" and w.wid != menu.wid
                     and w.width < 400]
            expect(menus, "the submenu of %r did not open" % word)
            menu = menus[-1]


def answer_box(session, title, expected_text, key="Return", buttons=()):
    box = session.window(title)
    seen = box.read("box")
    expect_text(expected_text, seen, "the message box")
    words = box.read_words("box-buttons")
    for button in buttons:
        expect(button in words, "the message box should offer %r; OCR read %s" % (button, sorted(words)))
    box.click(box.width // 2, 10)
    session.key(key)
    session.gone(title)


def file_dialog(session, title, path):
    """Types a path into the file dialog's name box and accepts it; checks that it speaks Russian."""
    dialog = session.window(title)
    top = dialog.height - 70
    # OCR reads the labels, the buttons and the filter one strip at a time; the boxes between
    # them confuse it.
    labels = " ".join(dialog.read("file-dialog-" + part, strip) for part, strip in (
        ("labels", (0, top, 88, 70)), ("buttons", (dialog.width - 95, top, 95, 70)),
        ("filter", (92, top + 36, 260, 30))))
    for word in ("Имя файла", "Типы файлов", "Отмена"):
        expect(similar(word, labels), "the file dialog should read %r; OCR read %r" % (word, labels))
    # A filter shows its description alone, not its patterns a second time.
    expect("(*" not in labels, "the file type should read without its patterns; OCR read %r" % labels)
    bottom = (0, top, 88, 40)
    box = dialog.find_text("file-name-label", "файла:", bottom)
    expect(box is not None, "no file name box in the file dialog")
    dialog.click(box[0] + 150, box[1])
    session.key("ctrl+a", "BackSpace")
    session.type(path)
    session.key("Return")
    session.gone(title)
    return labels


def journey_first_start(s):
    # The empty start the option keeps; the starter catalogue's start has a journey of its own.
    main = first_start(s, "--empty-catalogue")
    tables = sorted(name for (name,) in s.catalogue("SELECT name FROM sqlite_master WHERE type = 'table'"))
    expect(tables == sorted(TABLES), "the new catalogue should hold the nine tables, holds %s" % tables)
    shows(main, "Приветствуем в программе Velquist", "welcome")
    expect_text("Количество записей: 0", main.count_label(), "the count label")
    options = s.file_bytes("Options.ini").decode("cp1251")
    expect("RunCount=2" in options, "Options.ini should count the first run: %r" % options)
    expect(not shows_control(main, PRINT, "print-hidden"), "the print button should be hidden at first")


def journey_add_and_click(s):
    main = first_start(s, "--empty-catalogue")
    add_entries(main, [SAMPLE[2], SAMPLE[0]])
    eventually(lambda: len(stored(s)) == 2)
    expect(stored(s) == dict([SAMPLE[2], SAMPLE[0]]), "the catalogue should hold both entries: %s" % stored(s))
    expect_text("Количество: 2", main.count_label(), "the count label after adding")

    # The search selects the first title that begins with the typed letters.
    main.type_search("Тет")
    shows(main, SAMPLE[2][1], "search")
    main.measure_rows(1)
    # Each title clicked shows its own text; so does a click on the title already selected.
    for row, (title, text) in ((0, SAMPLE[0]), (1, SAMPLE[2]), (1, SAMPLE[2]), (0, SAMPLE[0])):
        main.click_row(row)
        shows(main, text, "clicked " + title)
    expect(shows_control(main, PRINT, "print-shown"), "the print button should show after a click on a title")


def journey_edit_move_delete(s):
    main = seeded(s)
    main.type_search("Пас")
    main.measure_rows(1)

    # Edit: the dialog starts from the clicked entry; a save stores the change.
    main.click_row(0)
    shows(main, SAMPLE[0][1], "before edit")
    context_command(main, 0, "Редактировать")
    edit = s.window(r"Редактирование записи")
    expect_text(SAMPLE[0][1], edit.read("edit-dialog"), "the edit dialog")
    edit.click_twips(120, 720, 7095, 6375)
    s.key("ctrl+End")
    s.type(" Затем F5.")
    edit.click_twips(3720, 7200, 1575, 375)  # "Сохранить"
    s.gone(r"Редактирование записи")
    eventually(lambda: stored(s)[SAMPLE[0][0]] != SAMPLE[0][1])
    expect(stored(s)[SAMPLE[0][0]] == SAMPLE[0][1] + " Затем F5.",
           "the edit should be stored: %r" % stored(s)[SAMPLE[0][0]])

    # Move: the search shows one entry, the mouse picks another; the moved entry keeps its own text.
    main.type_search("Пас")
    shows(main, SAMPLE[1][1], "search before move")
    main.click_row(2)
    shows(main, SAMPLE[2][1], "clicked before move")
    context_command(main, 2, "Перенести", "Игры")
    eventually(lambda: stored(s, "Games"))
    games = stored(s, "Games")
    expect(games == {SAMPLE[2][0]: SAMPLE[2][1]}, "Игры should hold the moved entry with its own text: %s" % games)
    expect(SAMPLE[2][0] not in stored(s), "the moved entry should have left Программы")
    expect(stored(s)[SAMPLE[1][0]] == SAMPLE[1][1], "the entry shown before should keep its text")

    # Delete with the Delete key, after a Yes.
    main.type_search("Пас")
    main.click_row(1)
    s.key("Delete")
    answer_box(s, "Velquist", "Вы действительно хотите удалить запись Пасьянс ?", buttons=("Да", "Нет"))
    eventually(lambda: len(stored(s)) == 1)
    expect(sorted(stored(s)) == [SAMPLE[0][0]], "only Калькулятор should be left: %s" % sorted(stored(s)))
    expect_text("Количество записей: 1", main.count_label("count-after-delete"), "the count label after delete")


def journey_save_entry_and_list(s):
    main = seeded(s)
    main.type_search("Тет")
    main.measure_rows(2)
    main.click_row(1)
    entry = os.path.join(s.root, "пасхалка")
    context_command(main, 1, "Сохранить", )
    file_dialog(s, "Сохранение пасхалки", entry)
    expected = ("Пасьянс\r\n" + SAMPLE[1][1] + "\r\n\r\n" + SIGN_OFF).encode("cp1251")
    expect(eventually(lambda: os.path.exists(entry + ".txt")), "no entry file was written")
    with open(entry + ".txt", "rb") as f:
        got = f.read()
    expect(got == expected, "the entry file should hold %r, holds %r" % (expected, got))

    listing = os.path.join(s.root, "список.txt")
    main.context_menu(1)
    menu = menu_window(s)
    words = s.ocr_words(menu.shot("menu-list").path)
    # The second "Сохранить" item saves the list.
    saves = [(x, y) for text, x, y in words if similar("Сохранить", text, 0.75)]
    expect(len(saves) == 2, "the menu should offer two save items; OCR read %s" % words)
    menu.click(*saves[1])
    file_dialog(s, "Сохранение списка", listing)
    count = "Количество записей : 3\r\n"
    titles = "".join(title + "\r\n" for title, _ in SAMPLE)
    expected = (count + SIGN_OFF + "\r\n\r\n" + titles + "\r\n\r\n" + count + SIGN_OFF).encode("cp1251")
    expect(eventually(lambda: os.path.exists(listing)), "no list file was written")
    with open(listing, "rb") as f:
        got = f.read()
    expect(got == expected, "the list file should hold %r, holds %r" % (expected, got))


def picture(path, colour):
    subprocess.run(["convert", "-size", "160x90", "xc:" + colour, path], check=True)


def journey_pictures(s):
    main = seeded(s)
    red, blue = os.path.join(s.root, "red.jpg"), os.path.join(s.root, "blue.jpg")
    picture(red, "red")
    picture(blue, "blue")
    main.type_search("Тет")
    main.measure_rows(2)
    main.click_row(2)
    context_command(main, 2, "Добавить")
    file_dialog(s, "Добавление скриншота для записи Тетрис", red)
    shots = os.path.join(s.data, "ScreenShots")
    eventually(lambda: os.path.isdir(shots) and os.listdir(shots))
    expect(os.listdir(shots) == ["Тетрис.jpg"], "ScreenShots should hold Тетрис.jpg: %s" % os.listdir(shots))

    # One picture: the button opens the viewer straight away.
    main.click(VIEW_SCREEN)
    viewer = s.window(r"Скриншот к Тетрис")
    middle = viewer.shot("viewer-red").pixel(viewer.width // 2, viewer.height // 2)
    expect(middle[0] > 200 and middle[1] < 60 and middle[2] < 60, "the viewer should show the red picture: %s" % (middle,))
    viewer.click(viewer.width // 2, viewer.height // 2)
    s.gone(r"Скриншот к Тетрис")

    # A second picture needs a prefix, asked in an input box.
    context_command(main, 2, "Добавить")
    file_dialog(s, "Добавление скриншота для записи Тетрис", blue)
    box = s.window("Velquist")
    asked = box.read_words("prefix-box")
    for word in ("Пожалуйста", "введите", "префикс", "скриншота", "Отмена"):
        expect(word in asked, "the input box should read %r; OCR read %s" % (word, sorted(asked)))
    box.click(box.width // 2, box.height // 2 - 5)
    s.key("ctrl+a", "BackSpace")
    s.type("2")
    s.key("Return")
    eventually(lambda: len(os.listdir(shots)) == 2)
    expect(sorted(os.listdir(shots)) == ["Тетрис.jpg", "Тетрис_2.jpg"],
           "ScreenShots should hold two pictures: %s" % os.listdir(shots))

    # Two pictures: the manager lists them; a click and "Просмотр" show the one clicked.
    main.click(VIEW_SCREEN)
    manager = s.window(r"Выберите скриншот")
    names = sorted(os.listdir(shots))
    listed = manager.read("manager", (px(120) + 2, px(480) + 2, px(3255) - 4, 60))
    rows = [line for line in listed.splitlines() if similar("Тетрис", line[:6], 0.6)]
    expect(len(rows) == 2, "the picture manager should list two pictures; OCR read %r" % listed)
    # Both pictures are in the same list font as the main window's titles.
    blue_row = names.index([n for n in names if n != "Тетрис.jpg"][0])
    manager.click(px(120) + 40, px(480) + 2 + blue_row * main.row_height + main.row_height // 2)
    manager.click_twips(240, 5280, 1575, 375)  # "Просмотр"
    viewer = s.window(r"Скриншот к Тетрис")
    middle = viewer.shot("viewer-blue").pixel(viewer.width // 2, viewer.height // 2)
    expect(middle[2] > 200 and middle[0] < 60, "the viewer should show the blue picture: %s" % (middle,))


def journey_long_title_clipped(s):
    """A title of the full 50 characters is cut at the list's edge as a list box does, not shortened
    with an ellipsis."""
    long_title = "Широкий ШШШШ " * 3 + "ШШШШШШШШШШШ"
    main = seeded(s, [(long_title, "Текст")])
    x, y, w, h = region(LIST)
    seen = main.w.read("long-title", (x, y, w, 16))
    expect(similar(long_title[:12], seen), "the list should show the long title; OCR read %r" % seen)
    expect("…" not in seen and "..." not in seen, "the long title should be clipped, not elided; OCR read %r" % seen)


JOURNEYS = {
    "long_title_clipped": journey_long_title_clipped,
    "first_start": journey_first_start,
    "add_and_click": journey_add_and_click,
    "edit_move_delete": journey_edit_move_delete,
    "save_entry_and_list": journey_save_entry_and_list,
    "pictures": journey_pictures,
}
