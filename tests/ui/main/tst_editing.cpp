#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/RawCatalogue.h"
#include "support/ReadOnlyFile.h"
#include "support/UserInput.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString Programs = QStringLiteral("Programs");
const QString Games = QStringLiteral("Games");

const Entries Sample = {
    {QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")},
    {QStringLiteral("Банан"), QStringLiteral("текст банана")},
    {QStringLiteral("Winamp"), QStringLiteral("winamp text")},
};

// The add dialog, opened with the main window's button, with the title and text typed into its
// boxes; the add button is left for the caller to click.
frmAddNewField* fillAdd(MainWindowFixture& m, const QString& title, const QString& text)
{
    frmAddNewField* dialog = m.openAdd();
    if (!dialog)
        return nullptr;
    UserInput::type(control<QLineEdit>(dialog, "Text1"), title);
    UserInput::type(control<QPlainTextEdit>(dialog, "txtText"), text);
    return dialog;
}

// Adds an entry through the add dialog and closes it with its cancel button, as the user would
// before going back to the main window.
void addThroughDialog(MainWindowFixture& m, const QString& title, const QString& text)
{
    frmAddNewField* dialog = fillAdd(m, title, text);
    QVERIFY(dialog);
    UserInput::click(control<VistaButton>(dialog, "cmdAdd"));
    UserInput::click(control<VistaButton>(dialog, "cmdCancel"));
    QTRY_VERIFY(!m.t.context().existingWindow<frmAddNewField>());
}

// The edit dialog for the selected title, opened through the context menu, with both boxes
// emptied and the new title and text typed in; the save button is left for the caller to click.
frmEditItem* fillEdit(MainWindowFixture& m, const QString& title, const QString& text)
{
    frmEditItem* dialog = m.openEdit();
    if (!dialog)
        return nullptr;
    UserInput::clear(control<QLineEdit>(dialog, "txtName"));
    UserInput::type(control<QLineEdit>(dialog, "txtName"), title);
    UserInput::clear(control<QPlainTextEdit>(dialog, "txtText"));
    UserInput::type(control<QPlainTextEdit>(dialog, "txtText"), text);
    return dialog;
}

QString shownTitle(const ShownMessage& message)
{
    return message.title.isEmpty() ? QStringLiteral("Velquist") : message.title;
}

enum class Operation { Add, Update, Delete, Move };
enum class Sabotage { Locked, ReadOnly, RemovedTable, FailingWrite };

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Sabotage)

class tst_Editing : public QObject {
    Q_OBJECT
private slots:
    void addRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        const QString empty = QStringLiteral("Поля не могут оставатся пустыми!");
        const QString twin = QStringLiteral("Такая запись уже существует!");
        QTest::newRow("empty title") << QString() << QStringLiteral("текст") << empty << QStringLiteral("Ошибка");
        QTest::newRow("empty text") << QStringLiteral("Новая") << QString() << empty << QStringLiteral("Ошибка");
        QTest::newRow("latin case") << QStringLiteral("WINAMP") << QStringLiteral("x") << twin
                                    << QStringLiteral("Velquist");
        QTest::newRow("cyrillic lower") << QStringLiteral("арбуз") << QStringLiteral("x") << twin
                                        << QStringLiteral("Velquist");
        QTest::newRow("cyrillic upper") << QStringLiteral("БАНАН") << QStringLiteral("x") << twin
                                        << QStringLiteral("Velquist");
    }

    void addRefused()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        MainWindowFixture m(Sample);
        const QStringList before = m.listed();
        frmAddNewField* add = fillAdd(m, title, text);
        QVERIFY(add);
        UserInput::click(control<VistaButton>(add, "cmdAdd"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{message});
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(m.messages().first().buttons, UserDialogs::Buttons::Ok);
        QCOMPARE(shownTitle(m.messages().first()), caption);
        // Refused: the dialog stays with both boxes as typed.
        QVERIFY(add->isVisible());
        QCOMPARE(control<QLineEdit>(add, "Text1")->text(), title);
        QCOMPARE(control<QPlainTextEdit>(add, "txtText")->toPlainText(), text);
        QCOMPARE(m.listed(), before);
        QCOMPARE(m.stored(Programs).size(), Sample.size());
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 3"));
    }

    void addAccepted_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("leading blank") << QStringLiteral(" Арбуз");
        QTest::newRow("only blanks") << QStringLiteral("   ");
        QTest::newRow("apostrophe") << QStringLiteral("Tom's Game");
        QTest::newRow("fifty characters") << QString(50, QChar(u'я'));
    }

    void addAccepted()
    {
        QFETCH(QString, title);
        MainWindowFixture m(Sample);
        frmAddNewField* add = fillAdd(m, title, QStringLiteral("новый текст"));
        QVERIFY(add);
        QCOMPARE(control<QLineEdit>(add, "Text1")->text(), title);
        UserInput::click(control<VistaButton>(add, "cmdAdd"));
        QVERIFY2(m.messages().isEmpty(), qPrintable(m.t.dialogs().texts().join(u'|')));
        // Taken: the boxes are emptied for the next entry.
        QCOMPARE(control<QLineEdit>(add, "Text1")->text(), QString());
        QCOMPARE(control<QPlainTextEdit>(add, "txtText")->toPlainText(), QString());
        QVERIFY(m.listed().contains(title));
        QVERIFY(m.stored(Programs).contains(title));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество: 4"));
        // Adding selects nothing and leaves the pane alone.
        QCOMPARE(m.w->selectedPosition(), -1);
        QCOMPARE(m.pane(), QStringLiteral("Приветствуем в программе Velquist"));
    }

    void countWordings()
    {
        MainWindowFixture m(Sample);
        addThroughDialog(m, QStringLiteral("Новая"), QStringLiteral("текст"));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество: 4"));
        m.clickTitle(QStringLiteral("Банан"));
        m.t.dialogs().answers = {UserDialogs::Answer::Yes};
        QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 3"));
        m.clickTitle(QStringLiteral("Арбуз"));
        QVERIFY(m.moveTo(Games));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 2"));
        addThroughDialog(m, QStringLiteral("Ещё"), QStringLiteral("текст"));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество: 3"));
        // Loading the category again, by way of another one.
        m.switchTo(QStringLiteral("Игры"));
        m.switchTo(QStringLiteral("Программы"));
        QCOMPARE(m.w->entries().table(), Programs);
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 3"));
    }

    void changeToAnExistingTitleIsListedTwice()
    {
        MainWindowFixture m(Sample);
        m.clickTitle(QStringLiteral("Банан"));
        frmEditItem* edit = fillEdit(m, QStringLiteral("Арбуз"), QStringLiteral("новый текст"));
        QVERIFY(edit);
        UserInput::click(control<VistaButton>(edit, "VistaButton1"));
        // Saved: the dialog closes.
        QTRY_VERIFY(!m.t.context().existingWindow<frmEditItem>());
        QVERIFY2(m.messages().isEmpty(), qPrintable(m.t.dialogs().texts().join(u'|')));
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.stored(Programs),
                 (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("новый текст"));
        QCOMPARE(m.pane(), QStringLiteral("Запись Арбуз обновлена успешно."));
        QCOMPARE(m.w->selectedPosition(), -1);
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 3"));
    }

    void changeRefusedForAnEmptyField()
    {
        MainWindowFixture m(Sample);
        m.clickTitle(QStringLiteral("Банан"));
        frmEditItem* edit = fillEdit(m, QStringLiteral("Банан"), QString());
        QVERIFY(edit);
        UserInput::click(control<VistaButton>(edit, "VistaButton1"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.messages().first().title, QStringLiteral("Ошибка"));
        // Refused: the dialog stays open.
        QVERIFY(edit->isVisible());
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
    }

    void deleteAsksFirst()
    {
        MainWindowFixture m(Sample);
        m.clickTitle(QStringLiteral("Банан"));
        QVERIFY(control<QListView>(m.w, "List1")->hasFocus());
        UserInput::key(control<QListView>(m.w, "List1"), Qt::Key_Delete); // the script answers No
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Вы действительно хотите удалить запись Банан ?")});
        const ShownMessage& question = m.messages().first();
        QCOMPARE(question.buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(question.icon, UserDialogs::Icon::Question);
        QCOMPARE(shownTitle(question), QStringLiteral("Velquist"));
        QCOMPARE(m.listed().size(), 3);
        QCOMPARE(m.stored(Programs).size(), 3);
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        QCOMPARE(m.pane(), QStringLiteral("текст банана"));

        m.t.dialogs().answers = {UserDialogs::Answer::Yes};
        QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.pane(), QString());
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 2"));
    }

    // With text in the search box, emptying it selects the first title while the pane is left
    // empty (or holding the message): nothing may stay selected for a later command to act on.
    void searchTextLeavesNoSelectionBehind_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << QStringLiteral("delete");
        QTest::newRow("move") << QStringLiteral("move");
        QTest::newRow("change") << QStringLiteral("change");
    }

    void searchTextLeavesNoSelectionBehind()
    {
        QFETCH(QString, command);
        MainWindowFixture m(Sample);
        m.type(QStringLiteral("бан"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        if (command == QStringLiteral("delete")) {
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
        } else if (command == QStringLiteral("move")) {
            QVERIFY(m.moveTo(Games));
        } else {
            frmEditItem* edit = fillEdit(m, QStringLiteral("Банан"), QStringLiteral("новый текст"));
            QVERIFY(edit);
            UserInput::click(control<VistaButton>(edit, "VistaButton1"));
            QTRY_VERIFY(!m.t.context().existingWindow<frmEditItem>());
            QVERIFY2(m.messages().isEmpty(), qPrintable(m.t.dialogs().texts().join(u'|')));
        }
        QCOMPARE(m.w->selectedPosition(), -1);
        // A move now has nothing to act on: the right click offers no menu, and every stored text
        // is intact.
        QVERIFY(!m.moveTo(Games));
        QCOMPARE(m.storedText(Programs, m.ids.at(0)), QStringLiteral("текст арбуза"));
        QCOMPARE(m.storedText(Programs, m.ids.at(2)), QStringLiteral("winamp text"));
    }

    void lastEntryLeavesAnEmptyList_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("delete") << false;
        QTest::newRow("move") << true;
    }

    void lastEntryLeavesAnEmptyList()
    {
        QFETCH(bool, move);
        MainWindowFixture m({{QStringLiteral("Одна"), QStringLiteral("текст")}});
        m.type(QStringLiteral("од"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Одна"));
        if (move) {
            QVERIFY(m.moveTo(Games));
        } else {
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
        }
        QCOMPARE(m.listed(), QStringList());
        QCOMPARE(m.stored(Programs), QStringList());
        QCOMPARE(m.stored(Games), move ? QStringList{QStringLiteral("Одна")} : QStringList());
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 0"));
        QCOMPARE(m.pane(), QString());
        QCOMPARE(control<QLineEdit>(m.w, "txtSearch")->text(), QString());
    }

    void moveCarriesTheStoredText()
    {
        MainWindowFixture m(Sample);
        m.clickTitle(QStringLiteral("Банан"));
        // What the user types into the pane is not stored: the entry travels as the catalogue holds it.
        UserInput::type(control<QPlainTextEdit>(m.w, "txtText"), QStringLiteral(", правлено"));
        QVERIFY(m.pane().contains(QStringLiteral(", правлено")));
        QVERIFY(m.moveTo(Games));
        QVERIFY2(m.messages().isEmpty(), qPrintable(m.t.dialogs().texts().join(u'|')));
        QCOMPARE(m.stored(Games), QStringList{QStringLiteral("Банан")});
        QVector<TitleRow> rows;
        QVERIFY(m.t.context().catalogue().titles(Games, rows).ok);
        QCOMPARE(m.storedText(Games, rows.first().id), QStringLiteral("текст банана"));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("<gone>"));
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        // The window keeps showing the source category.
        QCOMPARE(control<QComboBox>(m.w, "Combo1")->currentText(), QStringLiteral("Программы"));
    }

    // Two rows may share a title; every command acts on the row the user selected.
    void commandsActOnTheSelectedTwin_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("change") << Operation::Update;
        QTest::newRow("delete") << Operation::Delete;
        QTest::newRow("move") << Operation::Move;
    }

    void commandsActOnTheSelectedTwin()
    {
        QFETCH(Operation, operation);
        MainWindowFixture m(
            {{QStringLiteral("Twin"), QStringLiteral("first")}, {QStringLiteral("Twin"), QStringLiteral("second")}});
        const qint64 chosen = m.ids.at(1);
        m.clickEntry(chosen);
        QCOMPARE(m.w->selectedId(), chosen);
        switch (operation) {
        case Operation::Update: {
            frmEditItem* edit = fillEdit(m, QStringLiteral("Twin"), QStringLiteral("changed"));
            QVERIFY(edit);
            UserInput::click(control<VistaButton>(edit, "VistaButton1"));
            QTRY_VERIFY(!m.t.context().existingWindow<frmEditItem>());
            QCOMPARE(m.storedText(Programs, chosen), QStringLiteral("changed"));
            break;
        }
        case Operation::Delete:
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
            QCOMPARE(m.storedText(Programs, chosen), QStringLiteral("<gone>"));
            break;
        case Operation::Move:
            QVERIFY(m.moveTo(Games));
            QCOMPARE(m.storedText(Programs, chosen), QStringLiteral("<gone>"));
            break;
        case Operation::Add:
            break;
        }
        QCOMPARE(m.storedText(Programs, m.ids.at(0)), QStringLiteral("first"));
    }

    // A catalogue that refuses a change: a message, and the list still shows what the file holds.
    void failuresKeepCatalogueAndListInStep_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Sabotage>("sabotage");
        const std::pair<const char*, Operation> operations[] = {{"add", Operation::Add},
                                                                {"change", Operation::Update},
                                                                {"delete", Operation::Delete},
                                                                {"move", Operation::Move}};
        const std::pair<const char*, Sabotage> sabotages[] = {{"locked", Sabotage::Locked},
                                                              {"read-only", Sabotage::ReadOnly},
                                                              {"removed table", Sabotage::RemovedTable},
                                                              {"failing write", Sabotage::FailingWrite}};
        for (const auto& [operationName, operation] : operations)
            for (const auto& [sabotageName, sabotage] : sabotages)
                QTest::addRow("%s, %s", operationName, sabotageName) << operation << sabotage;
    }

    void failuresKeepCatalogueAndListInStep()
    {
        QFETCH(Operation, operation);
        QFETCH(Sabotage, sabotage);
        MainWindowFixture m(Sample);
        const QString path = m.t.context().paths().catalogue();
        // The table the operation writes: a move writes its target.
        const QString written = operation == Operation::Move ? Games : Programs;
        if (operation != Operation::Add)
            m.clickTitle(QStringLiteral("Банан"));
        const QStringList listedBefore = m.listed();
        const QString paneBefore = m.pane();
        // The dialogs are filled in while the catalogue still works; the click that writes comes after.
        frmAddNewField* add = nullptr;
        frmEditItem* edit = nullptr;
        if (operation == Operation::Add) {
            add = fillAdd(m, QStringLiteral("Новая"), QStringLiteral("текст"));
            QVERIFY(add);
        } else if (operation == Operation::Update) {
            edit = fillEdit(m, QStringLiteral("Банан 2"), QStringLiteral("новый"));
            QVERIFY(edit);
        }

        std::unique_ptr<RawCatalogue> other = std::make_unique<RawCatalogue>(path);
        std::unique_ptr<ReadOnlyFile> unwritable;
        switch (sabotage) {
        case Sabotage::Locked:
            QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
            break;
        case Sabotage::ReadOnly:
            other.reset();
            unwritable = std::make_unique<ReadOnlyFile>(path);
            if (!unwritable->works())
                QSKIP("cannot make the catalogue file unwritable here");
            QVERIFY(m.t.context().catalogue().open().ok);
            QVERIFY(m.t.context().catalogue().isReadOnly());
            break;
        case Sabotage::RemovedTable:
            QVERIFY(other->exec(QStringLiteral("DROP TABLE ") + written));
            break;
        case Sabotage::FailingWrite: {
            const char* event = operation == Operation::Update   ? "UPDATE"
                                : operation == Operation::Delete ? "DELETE"
                                                                 : "INSERT";
            QVERIFY(other->exec(QStringLiteral("CREATE TRIGGER full BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                               "'database or disk is full'); END")
                                    .arg(QLatin1String(event), written)));
            break;
        }
        }

        switch (operation) {
        case Operation::Add:
            UserInput::click(control<VistaButton>(add, "cmdAdd"));
            // Refused: the dialog keeps what was typed.
            QCOMPARE(control<QLineEdit>(add, "Text1")->text(), QStringLiteral("Новая"));
            QCOMPARE(control<QPlainTextEdit>(add, "txtText")->toPlainText(), QStringLiteral("текст"));
            break;
        case Operation::Update:
            UserInput::click(control<VistaButton>(edit, "VistaButton1"));
            // Refused: the dialog stays open with what was typed.
            QVERIFY(edit->isVisible());
            QCOMPARE(control<QLineEdit>(edit, "txtName")->text(), QStringLiteral("Банан 2"));
            break;
        case Operation::Delete:
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
            break;
        case Operation::Move:
            QVERIFY(m.moveTo(Games));
            break;
        }
        if (sabotage == Sabotage::Locked)
            QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        other.reset();
        unwritable.reset();

        QVERIFY(!m.messages().isEmpty());
        const ShownMessage& report = m.messages().last();
        QCOMPARE(report.icon, UserDialogs::Icon::Exclamation);
        QVERIFY(!report.text.isEmpty());
        if (operation == Operation::Move)
            QVERIFY2(report.text.contains(QStringLiteral("осталась на месте")), qPrintable(report.text));
        QCOMPARE(m.listed(), listedBefore);
        QCOMPARE(m.pane(), paneBefore);
        if (operation != Operation::Add)
            QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        if (!(sabotage == Sabotage::RemovedTable && written == Programs)) {
            QCOMPARE(m.stored(Programs),
                     (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
            QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
        }
        if (!(sabotage == Sabotage::RemovedTable && written == Games))
            QCOMPARE(m.stored(Games), QStringList());
        QVERIFY(m.t.programEnd().codes.isEmpty());
    }

    // The catalogue takes titles of at most fifty characters. The add dialog's name box stops at the
    // fiftieth, so a longer title never reaches the catalogue from there; a longer title stored long
    // ago is refused on save with a message, and its entry stays as it was.
    void titleOverFiftyCharactersIsRefused()
    {
        MainWindowFixture m(Sample);
        const QString title(51, QChar(u'д'));
        frmAddNewField* add = fillAdd(m, title, QStringLiteral("текст"));
        QVERIFY(add);
        QCOMPARE(control<QLineEdit>(add, "Text1")->text(), title.left(50));
        UserInput::click(control<VistaButton>(add, "cmdCancel"));
        QTRY_VERIFY(!m.t.context().existingWindow<frmAddNewField>());
        QVERIFY(m.messages().isEmpty());
        QCOMPARE(m.listed().size(), 3);
        QCOMPARE(m.stored(Programs).size(), 3);

        // An entry from an older catalogue, written by another program.
        qint64 old = 0;
        {
            RawCatalogue other(m.t.context().paths().catalogue());
            QVERIFY(other.exec(
                QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES ('%1', 'старый текст')").arg(title)));
        }
        QVector<TitleRow> rows;
        QVERIFY(m.t.context().catalogue().titles(Programs, rows).ok);
        for (const TitleRow& row : rows)
            if (row.title == title)
                old = row.id;
        QVERIFY(old != 0);
        // The category is loaded again, by way of another one, to list the old entry.
        m.switchTo(QStringLiteral("Игры"));
        m.switchTo(QStringLiteral("Программы"));
        m.clickTitle(title);
        frmEditItem* edit = fillEdit(m, title, QStringLiteral("текст"));
        QVERIFY(edit);
        QCOMPARE(control<QLineEdit>(edit, "txtName")->text(), title);
        UserInput::click(control<VistaButton>(edit, "VistaButton1"));
        QCOMPARE(m.messages().size(), 1);
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QVERIFY(edit->isVisible());
        QCOMPARE(m.storedText(Programs, old), QStringLiteral("старый текст"));
        QCOMPARE(m.w->selectedTitle(), title);
    }
};

QTEST_MAIN(tst_Editing)
#include "tst_editing.moc"
