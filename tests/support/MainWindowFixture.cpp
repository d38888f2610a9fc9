#include "support/MainWindowFixture.h"

#include "catalogue/TitleListModel.h"
#include "find/FindIndex.h"
#include "support/Controls.h"
#include "support/UserInput.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "widgets/VistaButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

MainWindowFixture::MainWindowFixture(const Entries& programs, const QByteArray& options, const ProgramFiles& files)
{
    if (!options.isEmpty())
        t.writeFile(QStringLiteral("Options.ini"), options);
    for (const auto& [name, bytes] : files)
        t.writeFile(name, bytes);
    ids = t.addEntries(QStringLiteral("Programs"), programs);
    w = t.context().window<frmMain>([this] { return new frmMain(t.context()); });
    w->Form_Load();
    w->show();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("main window not active");
    // The find index is made in the background at the first start; tests begin once the program
    // folder has settled.
    if (!QTest::qWaitFor([this] { return w->findIndex().state() != FindIndex::State::Building; }, 10000))
        qWarning("find index not made");
}

QStringList MainWindowFixture::listed() const
{
    return w->titles().titles();
}

QString MainWindowFixture::pane() const
{
    return control<QPlainTextEdit>(w, "txtText")->toPlainText();
}

QString MainWindowFixture::option(const QString& key)
{
    return t.context().ini().GetOption(key, QStringLiteral("<none>"));
}

QStringList MainWindowFixture::stored(const QString& table)
{
    QVector<TitleRow> rows;
    if (!t.context().catalogue().titles(table, rows).ok)
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    for (const TitleRow& row : rows)
        out << row.title;
    out.sort();
    return out;
}

QString MainWindowFixture::storedText(const QString& table, qint64 id)
{
    QString text;
    return t.context().catalogue().text(table, id, text).ok ? text : QStringLiteral("<gone>");
}

void MainWindowFixture::clickTitle(const QString& title)
{
    const int row = listed().indexOf(title);
    if (row < 0)
        qWarning("no title %s in the list", qPrintable(title));
    else
        clickRow(row);
}

void MainWindowFixture::clickRow(int row)
{
    UserInput::clickRow(control<QListView>(w, "List1"), row);
}

void MainWindowFixture::clickEntry(qint64 id)
{
    for (int row = 0; row < w->titles().rowCount(); ++row) {
        if (w->titles().id(row) == id) {
            clickRow(row);
            return;
        }
    }
    qWarning("no entry %lld in the list", static_cast<long long>(id));
}

void MainWindowFixture::doubleClickTitle(const QString& title)
{
    UserInput::doubleClickRow(control<QListView>(w, "List1"), listed().indexOf(title));
}

void MainWindowFixture::type(const QString& text)
{
    UserInput::type(control<QLineEdit>(w, "txtSearch"), text);
}

void MainWindowFixture::clearSearch()
{
    UserInput::clear(control<QLineEdit>(w, "txtSearch"));
}

void MainWindowFixture::switchTo(const QString& category)
{
    if (!UserInput::choose(control<QComboBox>(w, "Combo1"), category))
        qWarning("could not pick %s in the category box", qPrintable(category));
}

bool MainWindowFixture::command(QAction* item)
{
    // A window manager gives the activation back to the main window when a dialog closes; the
    // test platform has none.
    if (!w->isActiveWindow()) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("main window not active again");
    }
    // The right button opens the menu wherever it is pressed on the list; it never selects.
    UserInput::click(control<QListView>(w, "List1")->viewport(), Qt::RightButton, QPoint(4, 4));
    if (!QTest::qWaitFor([this] { return control<QMenu>(w, "lstMenu")->isVisible(); }, 1000))
        return false;
    const bool chosen = UserInput::chooseFromOpenMenu(item);
    // A refused choice leaves the menu open; a person would press Esc.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (control<QMenu>(w, "lstMenu")->isVisible())
        control<QMenu>(w, "lstMenu")->close();
    return chosen;
}

bool MainWindowFixture::moveTo(const QString& table)
{
    return command(w->moveItem(table));
}

namespace {

// A dialog the program opened, once it has the activation, as a person would wait for it.
template <typename Dialog> Dialog* shownDialog(TestContext& t)
{
    auto* dialog = t.context().existingWindow<Dialog>();
    if (dialog && !QTest::qWaitForWindowActive(dialog))
        qWarning("%s not active", Dialog::staticMetaObject.className());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

frmAddNewField* MainWindowFixture::openAdd()
{
    UserInput::click(control<VistaButton>(w, "cmdAddItem"));
    return shownDialog<frmAddNewField>(t);
}

frmEditItem* MainWindowFixture::openEdit()
{
    if (!command(control<QAction>(w, "mnuEditItem")))
        return nullptr;
    return shownDialog<frmEditItem>(t);
}
