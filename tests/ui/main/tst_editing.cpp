#include "support/TestContext.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Entries = QList<QPair<QString, QString>>;

const QString Programs = QStringLiteral("Programs");
const QString Games = QStringLiteral("Games");

const Entries Sample = {
    {QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")},
    {QStringLiteral("Банан"), QStringLiteral("текст банана")},
    {QStringLiteral("Winamp"), QStringLiteral("winamp text")},
};

// The main window over a program folder of its own, registered as the program's main window.
struct Main {
    explicit Main(const Entries& programs = Sample)
    {
        ids = t.addEntries(Programs, programs);
        w = t.context().window<frmMain>([this] { return new frmMain(t.context()); });
        w->Form_Load();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("main window not shown");
    }

    QStringList listed() const { return w->titles().titles(); }
    // The titles a table holds, sorted; "<unreadable>" when the table cannot be read.
    QStringList stored(const QString& table)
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
    QString storedText(const QString& table, qint64 id)
    {
        QString text;
        return t.context().catalogue().text(table, id, text).ok ? text : QStringLiteral("<gone>");
    }
    void select(qint64 id)
    {
        for (int i = 0; i < w->titles().rowCount(); ++i)
            if (w->titles().id(i) == id)
                w->selectTitle(i);
    }
    void select(const QString& title) { w->selectTitle(listed().indexOf(title)); }
    const QVector<ShownMessage>& messages() { return t.dialogs().messages; }

    TestContext t;
    QVector<qint64> ids;
    frmMain* w = nullptr;
};

QString shownTitle(const ShownMessage& message)
{
    return message.title.isEmpty() ? QStringLiteral("Velquist") : message.title;
}

// Another program's connection to the catalogue file.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) : m_name(QStringLiteral("other-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (query.exec(sql))
            return true;
        qWarning() << sql << query.lastError().text();
        return false;
    }

private:
    QString m_name;
    static inline int s_count = 0;
};

// Makes a file unwritable even for root (the immutable flag), and writable again on destruction.
class Unwritable {
public:
    explicit Unwritable(const QString& path) : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
            int flags = m_flags | FS_IMMUTABLE_FL;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~Unwritable()
    {
        if (m_set)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    bool works() const { return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0; }

private:
    QString m_path;
    int m_fd = -1;
    int m_flags = 0;
    bool m_set = false;
};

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
        Main m;
        const QStringList before = m.listed();
        QVERIFY(!m.w->AddEntry(title, text));
        QCOMPARE(m.t.dialogs().texts(), QStringList{message});
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(m.messages().first().buttons, UserDialogs::Buttons::Ok);
        QCOMPARE(shownTitle(m.messages().first()), caption);
        QCOMPARE(m.listed(), before);
        QCOMPARE(m.stored(Programs).size(), Sample.size());
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 3"));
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
        Main m;
        QVERIFY(m.w->AddEntry(title, QStringLiteral("новый текст")));
        QVERIFY(m.messages().isEmpty());
        QVERIFY(m.listed().contains(title));
        QVERIFY(m.stored(Programs).contains(title));
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество: 4"));
        // Adding selects nothing and leaves the pane alone.
        QCOMPARE(m.w->selectedPosition(), -1);
        QCOMPARE(m.w->txtText->toPlainText(), QStringLiteral("Приветствуем в программе Velquist"));
    }

    void countWordings()
    {
        Main m;
        QVERIFY(m.w->AddEntry(QStringLiteral("Новая"), QStringLiteral("текст")));
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество: 4"));
        m.select(QStringLiteral("Банан"));
        m.t.dialogs().answers = {UserDialogs::Answer::Yes};
        m.w->DeleteEntry();
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 3"));
        m.select(QStringLiteral("Арбуз"));
        m.w->moveItem(Games)->trigger();
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 2"));
        QVERIFY(m.w->AddEntry(QStringLiteral("Ещё"), QStringLiteral("текст")));
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество: 3"));
        m.w->LoadDB();
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 3"));
    }

    void changeToAnExistingTitleIsListedTwice()
    {
        Main m;
        m.select(QStringLiteral("Банан"));
        QVERIFY(m.w->UpdateEntry(QStringLiteral("Банан"), QStringLiteral("Арбуз"), QStringLiteral("новый текст")));
        QVERIFY(m.messages().isEmpty());
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.stored(Programs),
                 (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("новый текст"));
        QCOMPARE(m.w->txtText->toPlainText(), QStringLiteral("Запись Арбуз обновлена успешно."));
        QCOMPARE(m.w->selectedPosition(), -1);
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 3"));
    }

    void changeRefusedForAnEmptyField()
    {
        Main m;
        m.select(QStringLiteral("Банан"));
        QVERIFY(!m.w->UpdateEntry(QStringLiteral("Банан"), QStringLiteral("Банан"), QString()));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.messages().first().title, QStringLiteral("Ошибка"));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
    }

    void deleteAsksFirst()
    {
        Main m;
        m.select(QStringLiteral("Банан"));
        m.w->List1->setFocus();
        QTest::keyClick(m.w->List1, Qt::Key_Delete); // the script answers No
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Вы действительно хотите удалить запись Банан ?")});
        const ShownMessage& question = m.messages().first();
        QCOMPARE(question.buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(question.icon, UserDialogs::Icon::Question);
        QCOMPARE(shownTitle(question), QStringLiteral("Velquist"));
        QCOMPARE(m.listed().size(), 3);
        QCOMPARE(m.stored(Programs).size(), 3);
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        QCOMPARE(m.w->txtText->toPlainText(), QStringLiteral("текст банана"));

        m.t.dialogs().answers = {UserDialogs::Answer::Yes};
        m.w->mnuDeleteItem->trigger();
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        QCOMPARE(m.w->txtText->toPlainText(), QString());
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 2"));
    }

    // With text in the search box, emptying it selects the first title while the pane is left
    // empty (or holding the message): nothing may stay selected, or the next move or edit of that
    // title would take the pane for its text.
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
        Main m;
        m.w->txtSearch->setText(QStringLiteral("бан"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        if (command == QStringLiteral("delete")) {
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            m.w->DeleteEntry();
        } else if (command == QStringLiteral("move")) {
            m.w->moveItem(Games)->trigger();
        } else {
            QVERIFY(m.w->UpdateEntry(QStringLiteral("Банан"), QStringLiteral("Банан"), QStringLiteral("новый текст")));
        }
        QCOMPARE(m.w->selectedPosition(), -1);
        // A move now has nothing to act on, and every stored text is intact.
        m.w->moveItem(Games)->trigger();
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
        Main m({{QStringLiteral("Одна"), QStringLiteral("текст")}});
        m.w->txtSearch->setText(QStringLiteral("од"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Одна"));
        if (move) {
            m.w->moveItem(Games)->trigger();
        } else {
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            m.w->mnuDeleteItem->trigger();
        }
        QCOMPARE(m.listed(), QStringList());
        QCOMPARE(m.stored(Programs), QStringList());
        QCOMPARE(m.stored(Games), move ? QStringList{QStringLiteral("Одна")} : QStringList());
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество записей: 0"));
        QCOMPARE(m.w->txtText->toPlainText(), QString());
        QCOMPARE(m.w->txtSearch->text(), QString());
    }

    void moveCarriesTheTextAsEdited()
    {
        Main m;
        m.select(QStringLiteral("Банан"));
        // The pane is editable: what the user typed there travels with the entry.
        m.w->txtText->moveCursor(QTextCursor::End);
        m.w->txtText->insertPlainText(QStringLiteral(", правлено"));
        m.w->moveItem(Games)->trigger();
        QVERIFY(m.messages().isEmpty());
        QCOMPARE(m.stored(Games), QStringList{QStringLiteral("Банан")});
        QVector<TitleRow> rows;
        QVERIFY(m.t.context().catalogue().titles(Games, rows).ok);
        QCOMPARE(m.storedText(Games, rows.first().id), QStringLiteral("текст банана, правлено"));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("<gone>"));
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Winamp"), QStringLiteral("Арбуз")}));
        // The window keeps showing the source category.
        QCOMPARE(m.w->Combo1->currentText(), QStringLiteral("Программы"));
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
        Main m({{QStringLiteral("Twin"), QStringLiteral("first")}, {QStringLiteral("Twin"), QStringLiteral("second")}});
        const qint64 chosen = m.ids.at(1);
        m.select(chosen);
        QCOMPARE(m.w->selectedId(), chosen);
        switch (operation) {
        case Operation::Update:
            QVERIFY(m.w->UpdateEntry(QStringLiteral("Twin"), QStringLiteral("Twin"), QStringLiteral("changed")));
            QCOMPARE(m.storedText(Programs, chosen), QStringLiteral("changed"));
            break;
        case Operation::Delete:
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            m.w->DeleteEntry();
            QCOMPARE(m.storedText(Programs, chosen), QStringLiteral("<gone>"));
            break;
        case Operation::Move:
            m.w->moveItem(Games)->trigger();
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
        Main m;
        const QString path = m.t.context().paths().catalogue();
        // The table the operation writes: a move writes its target.
        const QString written = operation == Operation::Move ? Games : Programs;
        if (operation != Operation::Add)
            m.select(QStringLiteral("Банан"));
        const QStringList listedBefore = m.listed();
        const QString paneBefore = m.w->txtText->toPlainText();

        std::unique_ptr<OtherProgram> other = std::make_unique<OtherProgram>(path);
        std::unique_ptr<Unwritable> unwritable;
        switch (sabotage) {
        case Sabotage::Locked:
            QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
            break;
        case Sabotage::ReadOnly:
            other.reset();
            unwritable = std::make_unique<Unwritable>(path);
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
            QVERIFY(!m.w->AddEntry(QStringLiteral("Новая"), QStringLiteral("текст")));
            break;
        case Operation::Update:
            QVERIFY(!m.w->UpdateEntry(QStringLiteral("Банан"), QStringLiteral("Банан 2"), QStringLiteral("новый")));
            break;
        case Operation::Delete:
            m.t.dialogs().answers = {UserDialogs::Answer::Yes};
            m.w->mnuDeleteItem->trigger();
            break;
        case Operation::Move:
            m.w->moveItem(Games)->trigger();
            break;
        }
        if (sabotage == Sabotage::Locked)
            QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        other.reset();
        unwritable.reset();

        const ShownMessage& report = m.messages().last();
        QCOMPARE(report.icon, UserDialogs::Icon::Exclamation);
        QVERIFY(!report.text.isEmpty());
        if (operation == Operation::Move)
            QVERIFY2(report.text.contains(QStringLiteral("осталась на месте")), qPrintable(report.text));
        QCOMPARE(m.listed(), listedBefore);
        QCOMPARE(m.w->txtText->toPlainText(), paneBefore);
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

    void titleOverFiftyCharactersIsRefused()
    {
        Main m;
        const QString title(51, QChar(u'д'));
        QVERIFY(!m.w->AddEntry(title, QStringLiteral("текст")));
        QCOMPARE(m.messages().size(), 1);
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(m.listed().size(), 3);
        QCOMPARE(m.stored(Programs).size(), 3);

        m.select(QStringLiteral("Банан"));
        QVERIFY(!m.w->UpdateEntry(QStringLiteral("Банан"), title, QStringLiteral("текст")));
        QCOMPARE(m.messages().size(), 2);
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
    }
};

QTEST_MAIN(tst_Editing)
#include "tst_editing.moc"
