// The find window over the main window, driven by keys and the mouse: a result chosen shows its
// entry in the main window exactly as a click on its title would.
#include "catalogue/CategoryEntries.h"
#include "find/FindIndex.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/find/frmFind.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmMain.h"
#include "widgets/VistaButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

const Entries Programs = {
    {QStringLiteral("Калькулятор"), QStringLiteral("Если набрать 1337, калькулятор покажет яйцо.")},
    {QStringLiteral("Блокнот"), QStringLiteral("Блокнот пишет дату по F5.")},
};

// The main window with entries in three categories, and the find window opened from it with Ctrl+F.
struct FindFixture {
    MainWindowFixture m{Programs};
    frmFind* find = nullptr;
    // The find window's search box, results and status line.
    QLineEdit* txtFind = nullptr;
    QTreeWidget* lstResults = nullptr;
    QLabel* lblStatus = nullptr;

    FindFixture()
    {
        m.t.addEntries(QStringLiteral("Games"),
                       {{QStringLiteral("Сапёр"), QStringLiteral("Наберите xyzzy: верхний левый пиксель подскажет.")},
                        {QStringLiteral("Тетрис"), QStringLiteral("На уровне 9 падают яйца.")}});
        m.t.addEntries(QStringLiteral("Movie"), {{QStringLiteral("Мультфильм"), QStringLiteral("В титрах яйцо.")}});
        m.w->findIndex().waitUntilWritten();
        UserInput::key(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        find = m.t.context().existingWindow<frmFind>();
        if (!find)
            return;
        txtFind = control<QLineEdit>(find, "txtFind");
        lstResults = control<QTreeWidget>(find, "lstResults");
        lblStatus = control<QLabel>(find, "lblStatus");
        if (!QTest::qWaitForWindowActive(find))
            qWarning("find window not active");
    }

    QStringList results() const
    {
        QStringList rows;
        for (int i = 0; i < lstResults->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lstResults->topLevelItem(i);
            rows << item->text(0) + QStringLiteral(" / ") + item->text(1);
        }
        return rows;
    }
    void reopen()
    {
        auto* txtSearch = control<QLineEdit>(m.w, "txtSearch");
        UserInput::click(txtSearch);
        UserInput::key(txtSearch, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find->isVisible());
    }
    void search(const QString& typed)
    {
        UserInput::clear(txtFind);
        UserInput::type(txtFind, typed);
    }
    // The main window shows the entry: its category, its title selected, its stored text.
    void showsEntry(const QString& category, const QString& title)
    {
        QCOMPARE(control<QComboBox>(m.w, "Combo1")->currentText(), category);
        QCOMPARE(m.w->itemName(), title);
        const qint64 id = m.w->selectedId();
        QCOMPARE(m.pane(), m.storedText(m.w->entries().table(), id));
        QCOMPARE(m.w->itemName(), title);
        auto* list = control<QListView>(m.w, "List1");
        QVERIFY(list->visualRect(list->currentIndex()).intersects(list->viewport()->rect()));
    }
};

} // namespace

class tst_FindWindow : public QObject {
    Q_OBJECT
private slots:
    void enterShowsTheEntryInItsCategory()
    {
        FindFixture f;
        QVERIFY(f.find);
        QCOMPARE(f.find->windowTitle(), QStringLiteral("Поиск по всем записям"));
        QTRY_VERIFY(f.txtFind->hasFocus());
        f.search(QStringLiteral("xyzzy"));
        QCOMPARE(f.results(), QStringList{QStringLiteral("Игры / Сапёр")});
        QCOMPARE(f.lblStatus->text(), QStringLiteral("Найдено записей: 1"));
        UserInput::key(f.txtFind, Qt::Key_Return);
        f.showsEntry(QStringLiteral("Игры"), QStringLiteral("Сапёр"));
        QCOMPARE(control<QLabel>(f.m.w, "lblCount")->text(), QStringLiteral("Количество записей: 2"));
        // The find window steps aside; Ctrl+F brings it back with the search as it was.
        QTRY_VERIFY(!f.find->isVisible());
        f.reopen();
        QCOMPARE(f.txtFind->text(), QStringLiteral("xyzzy"));
        QCOMPARE(f.results(), QStringList{QStringLiteral("Игры / Сапёр")});
    }

    void resultsFollowTheTyping()
    {
        FindFixture f;
        UserInput::type(f.txtFind, QStringLiteral("яйц"));
        QCOMPARE(f.results().size(), 3);
        UserInput::type(f.txtFind, QStringLiteral("а "));
        // The typed form first, then the other forms.
        QCOMPARE(f.results().first(), QStringLiteral("Игры / Тетрис"));
        QCOMPARE(f.results().size(), 3);
        QVERIFY(f.lstResults->topLevelItem(0)->text(2).contains(QStringLiteral("падают яйца")));
        UserInput::type(f.txtFind, QStringLiteral("титрах"));
        QCOMPARE(f.results(), QStringList{QStringLiteral("Фильмы / Мультфильм")});
        UserInput::type(f.txtFind, QStringLiteral(" зебра"));
        QCOMPARE(f.results(), QStringList());
        QCOMPARE(f.lblStatus->text(), QStringLiteral("Ничего не найдено"));
    }

    void doubleClickAndArrowsChooseAResult()
    {
        FindFixture f;
        f.search(QStringLiteral("яйцо "));
        QCOMPARE(f.results().size(), 3);
        const QString third = f.results().at(2);
        UserInput::doubleClickRow(f.lstResults, 2);
        const QStringList shown = third.split(QStringLiteral(" / "));
        f.showsEntry(shown[0], shown[1]);

        // The arrows in the search box walk the results.
        f.reopen();
        UserInput::click(f.txtFind);
        UserInput::key(f.txtFind, Qt::Key_Up);
        UserInput::key(f.txtFind, Qt::Key_Up);
        QCOMPARE(f.lstResults->currentIndex().row(), 0);
        UserInput::key(f.txtFind, Qt::Key_Enter);
        const QStringList first = f.results().at(0).split(QStringLiteral(" / "));
        f.showsEntry(first[0], first[1]);
    }

    // F3 in the main window shows the next result, and after the last the first again.
    void f3ShowsTheNextResult()
    {
        FindFixture f;
        f.search(QStringLiteral("яйцо "));
        const QStringList results = f.results();
        QCOMPARE(results.size(), 3);
        UserInput::key(f.txtFind, Qt::Key_Return);
        f.showsEntry(results.at(0).section(QStringLiteral(" / "), 0, 0),
                     results.at(0).section(QStringLiteral(" / "), 1));
        QTRY_VERIFY(control<QListView>(f.m.w, "List1")->hasFocus());
        for (int i = 1; i <= 3; ++i) {
            UserInput::key(QApplication::focusWidget(), Qt::Key_F3);
            const QStringList shown = results.at(i % 3).split(QStringLiteral(" / "));
            f.showsEntry(shown[0], shown[1]);
        }
        // Clicks in the main window afterwards act as ever.
        f.m.switchTo(QStringLiteral("Игры"));
        f.m.clickTitle(QStringLiteral("Тетрис"));
        QCOMPARE(f.m.pane(), QStringLiteral("На уровне 9 падают яйца."));
    }

    // Esc closes only the find window; an entry added in the main window meanwhile is among the
    // results when it opens again.
    void escClosesAndAddedEntriesAreFound()
    {
        FindFixture f;
        f.search(QStringLiteral("мелодия "));
        QCOMPARE(f.results(), QStringList());
        UserInput::key(f.txtFind, Qt::Key_Escape);
        QTRY_VERIFY(!f.find->isVisible());
        QVERIFY(f.m.t.programEnd().codes.isEmpty());
        QVERIFY(f.m.w->isVisible());

        frmAddNewField* add = f.m.openAdd();
        QVERIFY(add);
        UserInput::type(control<QLineEdit>(add, "Text1"), QStringLiteral("Пылесос"));
        UserInput::type(control<QPlainTextEdit>(add, "txtText"), QStringLiteral("Гудит мелодию."));
        UserInput::click(control<VistaButton>(add, "cmdAdd"));
        UserInput::click(control<VistaButton>(add, "cmdCancel"));
        QTRY_VERIFY(!f.m.t.context().existingWindow<frmAddNewField>());
        f.m.w->findIndex().waitUntilWritten();

        f.reopen();
        QCOMPARE(f.txtFind->text(), QStringLiteral("мелодия "));
        QCOMPARE(f.results(), QStringList{QStringLiteral("Программы / Пылесос")});
    }
};

QTEST_MAIN(tst_FindWindow)
#include "tst_findwindow.moc"
