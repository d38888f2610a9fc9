#include "catalogue/TitleListModel.h"
#include "settings/Cp1251.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

// A title chosen with the mouse is the entry every following command acts on: its own text in
// the pane, and its own stored record in what a move, an edit, a save or a print writes.

namespace {

const QString Games = QStringLiteral("Games");
const QString Welcome = QStringLiteral("Приветствуем в программе Velquist");

const Entries Abc = {
    {QStringLiteral("Aaa"), QStringLiteral("text of Aaa")},
    {QStringLiteral("Bbb"), QStringLiteral("text of Bbb")},
    {QStringLiteral("Ccc"), QStringLiteral("text of Ccc")},
    {QStringLiteral("Google Earth"), QStringLiteral("ge")},
};

QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_ListClicks : public QObject {
    Q_OBJECT
private slots:
    void aClickShowsTheTitlesOwnEntry()
    {
        MainWindowFixture m(Abc);
        QDir(m.t.folder()).mkpath(QStringLiteral("ScreenShots"));
        m.t.writeFile(QStringLiteral("ScreenShots/Ccc.jpg"), "picture");
        frmMain& w = *m.w;
        for (const QString& title : {QStringLiteral("Bbb"), QStringLiteral("Ccc"), QStringLiteral("Aaa")}) {
            m.clickTitle(title);
            QCOMPARE(w.selectedTitle(), title);
            QCOMPARE(m.pane(), QStringLiteral("text of ") + title);
            QCOMPARE(m.w->itemName(), title);
            QVERIFY(control<VistaButton>(&w, "Print_cmd")->isVisible());
            QCOMPARE(control<VistaButton>(&w, "cmdViewScreen")->isEnabled(), title == QStringLiteral("Ccc"));
            QCOMPARE(control<QAction>(&w, "mnuScrShot")->isEnabled(), title == QStringLiteral("Ccc"));
        }
        m.clickTitle(QStringLiteral("Google Earth"));
        QCOMPARE(control<QLabel>(&w, "lblCount")->text(), QStringLiteral("Секреты Google Earth"));
        // The double click follows the entry clicked, not the one shown before.
        m.doubleClickTitle(QStringLiteral("Bbb"));
        QCOMPARE(control<QLineEdit>(&w, "txtSearch")->text(), QStringLiteral("Bbb "));
        QCOMPARE(m.pane(), QStringLiteral("text of Bbb"));
    }

    void aClickOnTheSelectedTitleShowsItAgain()
    {
        MainWindowFixture m(Abc);
        m.clickTitle(QStringLiteral("Bbb"));
        // The user scribbles in the pane; a click on the same title shows the entry as stored.
        UserInput::type(control<QPlainTextEdit>(m.w, "txtText"), QStringLiteral(" scribble"));
        QVERIFY(m.pane() != QStringLiteral("text of Bbb"));
        m.clickTitle(QStringLiteral("Bbb"));
        QCOMPARE(m.pane(), QStringLiteral("text of Bbb"));
    }

    void commandsActOnTheClickedEntryAsStored_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("move") << QStringLiteral("move");
        QTest::newRow("edit and save") << QStringLiteral("edit");
        QTest::newRow("save entry") << QStringLiteral("save");
    }

    void commandsActOnTheClickedEntryAsStored()
    {
        QFETCH(QString, command);
        MainWindowFixture m(Abc);
        // Bbb is shown first by the search, then Ccc is clicked with the mouse; the pane is then
        // scribbled on, which no command may store.
        m.type(QStringLiteral("bb"));
        QCOMPARE(m.pane(), QStringLiteral("text of Bbb"));
        m.clickTitle(QStringLiteral("Ccc"));
        UserInput::type(control<QPlainTextEdit>(m.w, "txtText"), QStringLiteral(" scribble"));

        if (command == QStringLiteral("move")) {
            QVERIFY(m.moveTo(Games));
            QCOMPARE(m.stored(Games), QStringList{QStringLiteral("Ccc")});
            QVector<TitleRow> rows;
            QVERIFY(m.t.context().catalogue().titles(Games, rows).ok);
            QCOMPARE(m.storedText(Games, rows.first().id), QStringLiteral("text of Ccc"));
            QCOMPARE(m.storedText(QStringLiteral("Programs"), m.ids.at(1)), QStringLiteral("text of Bbb"));
        } else if (command == QStringLiteral("edit")) {
            QVERIFY(m.command(control<QAction>(m.w, "mnuEditItem")));
            auto* edit = m.t.context().existingWindow<frmEditItem>();
            QVERIFY(edit);
            QCOMPARE(control<QLineEdit>(edit, "txtName")->text(), QStringLiteral("Ccc"));
            QCOMPARE(control<QPlainTextEdit>(edit, "txtText")->toPlainText(), QStringLiteral("text of Ccc"));
            UserInput::click(control<VistaButton>(edit, "VistaButton1"));
            QCOMPARE(m.storedText(QStringLiteral("Programs"), m.ids.at(2)), QStringLiteral("text of Ccc"));
            QCOMPARE(m.storedText(QStringLiteral("Programs"), m.ids.at(1)), QStringLiteral("text of Bbb"));
        } else {
            const QString path = m.t.file(QStringLiteral("entry.txt"));
            m.t.commonDialogs().fileAnswers << path;
            QVERIFY(m.command(control<QAction>(m.w, "mnuSaveItem")));
            const QByteArray bytes = readFile(path);
            QVERIFY2(bytes.startsWith(Cp1251::encode(QStringLiteral("Ccc\r\ntext of Ccc\r\n\r\n"))), bytes.constData());
        }
        QVERIFY2(m.messages().isEmpty(), qPrintable(m.t.dialogs().texts().join(u'|')));
    }

    void anEmptyEntryNeverTakesTheWelcomeText()
    {
        MainWindowFixture m({{QStringLiteral("Empty"), QString()}, {QStringLiteral("Full"), QStringLiteral("full")}});
        m.t.writeFile(QStringLiteral("Language.ini"),
                      Cp1251::encode(QStringLiteral("[Падонак]\r\nCaption=Вельквист\r\nWelcome=Превед\r\n")));
        m.t.context().ini().SaveOption(QStringLiteral("Lang"), QStringLiteral("падонак"));
        m.clickTitle(QStringLiteral("Empty"));
        QCOMPARE(m.pane(), QString());
        // Opening another window applies the language to every window again.
        UserInput::click(control<VistaButton>(m.w, "cmdAddItem"));
        auto* add = m.t.context().existingWindow<frmAddNewField>();
        QVERIFY(add && add->isVisible());
        add->close();
        QTRY_VERIFY(!m.t.context().existingWindow<frmAddNewField>());
        QCOMPARE(m.pane(), QString());
        QVERIFY(m.moveTo(Games));
        QVector<TitleRow> rows;
        QVERIFY(m.t.context().catalogue().titles(Games, rows).ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(m.storedText(Games, rows.first().id), QString());
    }

    void welcomeGoesOnlyIntoAPaneThatShowsNoEntry()
    {
        MainWindowFixture m(Abc);
        m.t.writeFile(QStringLiteral("Language.ini"),
                      Cp1251::encode(QStringLiteral("[Падонак]\r\nCaption=Вельквист\r\nWelcome=Превед\r\n")));
        m.t.context().ini().SaveOption(QStringLiteral("Lang"), QStringLiteral("падонак"));
        m.t.dialogs().answers = {UserDialogs::Answer::Yes};
        m.clickTitle(QStringLiteral("Aaa"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
        QCOMPARE(m.w->selectedPosition(), -1);
        QCOMPARE(m.pane(), QString());
        UserInput::click(control<VistaButton>(m.w, "cmdAddItem"));
        QCOMPARE(m.pane(), QStringLiteral("Превед"));
    }
};

QTEST_MAIN(tst_ListClicks)
#include "tst_listclicks.moc"
