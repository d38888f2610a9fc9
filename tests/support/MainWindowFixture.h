#pragma once

#include "support/TestContext.h"

#include <QList>
#include <QPair>
#include <QStringList>

class QAction;
class frmAddNewField;
class frmEditItem;
class frmMain;

using Entries = QList<QPair<QString, QString>>;
// Files by name in the program folder, with their bytes.
using ProgramFiles = QList<QPair<QString, QByteArray>>;

// A program folder of its own with entries in "Программы", and the main window loaded over it,
// registered as the program's main window and shown. The user's actions go through real mouse
// and key events (support/UserInput.h).
struct MainWindowFixture {
    // files are written after Options.ini and before the window loads (say, a Language.ini, which the
    // load step reads).
    explicit MainWindowFixture(const Entries& programs = {}, const QByteArray& options = {},
                               const ProgramFiles& files = {});

    // What the window shows.
    QStringList listed() const;
    QString pane() const;
    // What the files hold.
    QString option(const QString& key);
    // The titles a table holds, sorted; "<unreadable>" when the table cannot be read.
    QStringList stored(const QString& table);
    // The stored text of a row; "<gone>" when the row is not there.
    QString storedText(const QString& table, qint64 id);
    const QVector<ShownMessage>& messages() { return t.dialogs().messages; }

    // What the user does.
    // A left click on the row of the list that shows title (the first such row from the top).
    void clickTitle(const QString& title);
    void clickRow(int row);
    // A left click on the row of the list that shows the entry with that row id (titles may be twins).
    void clickEntry(qint64 id);
    void doubleClickTitle(const QString& title);
    // Types into the search box (after a click into it).
    void type(const QString& text);
    // Empties the search box with the keyboard.
    void clearSearch();
    // Picks the category in the category box with the mouse.
    void switchTo(const QString& category);
    // A right click on the list, then a click on the menu item (for a move target, through the
    // "Перенести в раздел:" submenu). False when the menu or the item is not offered.
    bool command(QAction* item);
    // The move-target item of a table, through the context menu.
    bool moveTo(const QString& table);
    // The add dialog, opened with the main window's button; null when it did not open.
    frmAddNewField* openAdd();
    // The edit dialog for the selected title, opened through the context menu; null when it did not open.
    frmEditItem* openEdit();

    TestContext t;
    QVector<qint64> ids;
    frmMain* w = nullptr;
};
