#include "catalogue/CatalogueStore.h"
#include "catalogue/Categories.h"
#include "support/RawCatalogue.h"
#include "support/ReadOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Listed = QList<std::pair<qint64, QString>>;

const QString Programs = QStringLiteral("Programs");
const QString Games = QStringLiteral("Games");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

Listed listed(const CatalogueStore& store, const QString& table)
{
    QVector<TitleRow> rows;
    const StoreResult result = store.titles(table, rows);
    if (!result.ok)
        return {{-1, result.error}};
    Listed out;
    for (const TitleRow& row : rows)
        out.append({row.id, row.title});
    return out;
}

QString textOf(const CatalogueStore& store, const QString& table, qint64 id)
{
    QString text;
    const StoreResult result = store.text(table, id, text);
    return result.ok ? text : QStringLiteral("<failed: %1>").arg(result.error);
}

// Every operation that changes the file, each on a row that exists unless the caller says otherwise.
QList<std::pair<const char*, std::function<StoreResult(CatalogueStore&)>>> writes(const QString& table, qint64 id)
{
    const QString title = QStringLiteral("Новая");
    return {
        {"add", [=](CatalogueStore& s) { return s.add(table, title, title); }},
        {"update", [=](CatalogueStore& s) { return s.update(table, id, title, title); }},
        {"remove", [=](CatalogueStore& s) { return s.remove(table, id); }},
        {"move from", [=](CatalogueStore& s) { return s.move(table, id, Games, title, title); }},
        {"move to", [=](CatalogueStore& s) { return s.move(Programs, id, table, title, title); }},
        {"insertBatch",
         [=](CatalogueStore& s) {
             return s.insertBatch(table, {{title, title}});
         }},
    };
}

} // namespace

class tst_CatalogueStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // A fresh catalogue with one entry in Programs; returns its id.
    qint64 catalogueWithEntry(CatalogueStore& store)
    {
        if (!CatalogueStore::CreateCatalogue(m_path).ok || !store.open().ok)
            return -1;
        return store.add(Programs, QStringLiteral("Запись"), QStringLiteral("Текст")).id;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(
            QStringLiteral("Velquist%1.dat").arg(QString::fromLatin1(QTest::currentDataTag())).remove(u' '));
        QFile::remove(m_path);
    }

    void cleanup()
    {
        // Every store, and every helper connection, removes its connection when it goes away.
        QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), qPrintable(QSqlDatabase::connectionNames().join(u' ')));
    }

    void createCatalogue_makesTheNineEmptyTables()
    {
        const QString folder = m_dir.filePath(QStringLiteral("fresh"));
        QVERIFY(QDir().mkpath(folder));
        m_path = folder + QStringLiteral("/Velquist.dat");
        QVERIFY(CatalogueStore::CreateCatalogue(m_path).ok);
        // Nothing beside it: no temporary file, no journal.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Velquist.dat"_qs});

        RawCatalogue raw(m_path);
        QStringList expected;
        for (const char* name : Categories::creationOrder())
            expected << QLatin1String(name);
        QCOMPARE(raw.column(QStringLiteral("SELECT name FROM sqlite_master ORDER BY rowid")), expected);
        QCOMPARE(raw.column(QStringLiteral("SELECT DISTINCT type FROM sqlite_master")), QStringList{u"table"_qs});
        for (const QString& table : expected) {
            const auto columns = raw.rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value IS NULL, pk "
                                                         "FROM pragma_table_info('%1')")
                                              .arg(table));
            const QList<QVariantList> want{{u"Name"_qs, u"VARCHAR(50)"_qs, 0, 1, 0}, {u"Ref"_qs, u"TEXT"_qs, 0, 1, 0}};
            QCOMPARE(columns.size(), 2);
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 5; ++j)
                    QCOMPARE(columns[i][j].toString(), want[i][j].toString());
            }
            QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), QStringList{u"0"_qs});
        }
    }

    void createCatalogue_refusesAnExistingFile()
    {
        writeFile(m_path, "precious");
        const StoreResult result = CatalogueStore::CreateCatalogue(m_path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(m_path), qPrintable(result.error));
        QCOMPARE(bytesOf(m_path), QByteArray("precious"));
    }

    void createCatalogue_failureLeavesNothing_data()
    {
        QTest::addColumn<bool>("lockFolder");
        QTest::newRow("missing folder") << false;
        QTest::newRow("unwritable folder") << true;
    }

    void createCatalogue_failureLeavesNothing()
    {
        QFETCH(bool, lockFolder);
        const QString folder = m_dir.filePath(QStringLiteral("folder"));
        QDir(folder).removeRecursively();
        if (lockFolder)
            QVERIFY(QDir().mkdir(folder));
        const ReadOnlyFile locked(lockFolder ? folder : QString());
        if (lockFolder && !locked.isSet())
            QSKIP("the immutable attribute is not available here");

        const QString path = folder + QStringLiteral("/Velquist.dat");
        const StoreResult result = CatalogueStore::CreateCatalogue(path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(path), qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(path));
        if (lockFolder)
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Two entries with one title: every operation acts on exactly the row it is given.
    void operationsActOnTheGivenRow()
    {
        QVERIFY(CatalogueStore::CreateCatalogue(m_path).ok);
        CatalogueStore store(m_path);
        QVERIFY(store.open().ok);
        QVERIFY(!store.isReadOnly());
        const QString twin = QStringLiteral("Двойник");

        const StoreResult first = store.add(Programs, twin, QStringLiteral("первый"));
        const StoreResult second = store.add(Programs, twin, QStringLiteral("второй"));
        QVERIFY(first.ok && second.ok);
        QVERIFY(first.id != second.id);
        QCOMPARE(listed(store, Programs), (Listed{{first.id, twin}, {second.id, twin}}));

        QVERIFY(store.update(Programs, second.id, twin, QStringLiteral("изменён")).ok);
        QCOMPARE(textOf(store, Programs, first.id), QStringLiteral("первый"));
        QCOMPARE(textOf(store, Programs, second.id), QStringLiteral("изменён"));

        QVERIFY(store.remove(Programs, first.id).ok);
        QCOMPARE(listed(store, Programs), (Listed{{second.id, twin}}));

        QVERIFY(store.add(Games, twin, QStringLiteral("уже был")).ok);
        const StoreResult moved =
            store.move(Programs, second.id, Games, QStringLiteral("Перенесён"), QStringLiteral("правленый текст"));
        QVERIFY2(moved.ok, qPrintable(moved.error));
        QCOMPARE(listed(store, Programs), Listed());
        QCOMPARE(listed(store, Games).size(), 2);
        QCOMPARE(listed(store, Games).last(), std::make_pair(moved.id, QStringLiteral("Перенесён")));
        QCOMPARE(textOf(store, Games, moved.id), QStringLiteral("правленый текст"));

        // What was written is in the file, not only in the connection.
        store.close();
        CatalogueStore again(m_path);
        QVERIFY(again.open().ok);
        QCOMPARE(listed(again, Games).last(), std::make_pair(moved.id, QStringLiteral("Перенесён")));
    }

    void goneRowIsAFailure_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* name : {"text", "update", "remove", "move"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void goneRowIsAFailure()
    {
        QFETCH(QString, operation);
        CatalogueStore store(m_path);
        const qint64 kept = catalogueWithEntry(store);
        const qint64 gone = store.add(Programs, QStringLiteral("Удалена"), QStringLiteral("x")).id;
        QVERIFY(store.remove(Programs, gone).ok);

        QString text;
        const StoreResult result =
            operation == u"text"     ? store.text(Programs, gone, text)
            : operation == u"update" ? store.update(Programs, gone, QStringLiteral("y"), QStringLiteral("y"))
            : operation == u"remove" ? store.remove(Programs, gone)
                                     : store.move(Programs, gone, Games, QStringLiteral("y"), QStringLiteral("y"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(listed(store, Programs), (Listed{{kept, QStringLiteral("Запись")}}));
        QCOMPARE(listed(store, Games), Listed());
    }

    void strangeTitlesRoundTrip_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("apostrophe") << QStringLiteral("Tom's secret");
        QTest::newRow("double quotes") << QStringLiteral("\"Пасхалка\" в \"Блокноте\"");
        QTest::newRow("percent") << QStringLiteral("100% _any_");
        QTest::newRow("sql") << QStringLiteral("x'); DROP TABLE \"Programs\"; --");
        QTest::newRow("cyrillic") << QStringLiteral("Ёлка и ЁЖИК");
        QTest::newRow("fifty characters") << QString(CatalogueStore::MaxTitleLength, u'Ж');
        QTest::newRow("empty") << QString();
    }

    void strangeTitlesRoundTrip()
    {
        QFETCH(QString, title);
        const QString text = title + QStringLiteral("\nвторая строка");
        qint64 id = 0;
        {
            QVERIFY(CatalogueStore::CreateCatalogue(m_path).ok);
            CatalogueStore store(m_path);
            QVERIFY(store.open().ok);
            const StoreResult added = store.add(Programs, title, text);
            QVERIFY2(added.ok, qPrintable(added.error));
            id = added.id;
        }
        CatalogueStore store(m_path);
        QVERIFY(store.open().ok);
        QCOMPARE(listed(store, Programs), (Listed{{id, title.isNull() ? QStringLiteral("") : title}}));
        QCOMPARE(textOf(store, Programs, id), text);
    }

    void titleTooLongStoresNothing_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* name : {"add", "update", "move", "insertBatch"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void titleTooLongStoresNothing()
    {
        QFETCH(QString, operation);
        CatalogueStore store(m_path);
        const qint64 id = catalogueWithEntry(store);
        const QString tooLong(CatalogueStore::MaxTitleLength + 1, u'Ж');

        const StoreResult result = operation == u"add"      ? store.add(Programs, tooLong, QStringLiteral("t"))
                                   : operation == u"update" ? store.update(Programs, id, tooLong, QStringLiteral("t"))
                                   : operation == u"move"
                                       ? store.move(Programs, id, Games, tooLong, QStringLiteral("t"))
                                       : store.insertBatch(Programs, {{QStringLiteral("short"), QStringLiteral("t")},
                                                                      {tooLong, QStringLiteral("t")}});
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));
        QCOMPARE(textOf(store, Programs, id), QStringLiteral("Текст"));
        QCOMPARE(listed(store, Games), Listed());
    }

    // The insertion into the target fails after the removal from the source: the entry must survive, once.
    void failedMoveIsRolledBack_data()
    {
        QTest::addColumn<QString>("sabotage");
        QTest::newRow("insert refused") << QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON \"Games\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QTest::newRow("target dropped") << QStringLiteral("DROP TABLE \"Games\"");
    }

    void failedMoveIsRolledBack()
    {
        QFETCH(QString, sabotage);
        CatalogueStore store(m_path);
        const qint64 id = catalogueWithEntry(store);
        {
            RawCatalogue other(m_path);
            QVERIFY(other.exec(sabotage));
        }

        const StoreResult result = store.move(Programs, id, Games, QStringLiteral("Запись"), QStringLiteral("Текст"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));
        RawCatalogue raw(m_path);
        const bool targetKept = sabotage.startsWith(u"CREATE");
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Games'")),
                 QStringList{targetKept ? u"1"_qs : u"0"_qs});
        if (targetKept)
            QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM \"Games\"")), QStringList{u"0"_qs});
    }

    void insertBatchIsAllOrNothing()
    {
        CatalogueStore store(m_path);
        const qint64 id = catalogueWithEntry(store);
        {
            RawCatalogue other(m_path);
            QVERIFY(
                other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Programs\" WHEN NEW.Name = 'bad' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        const StoreResult refused = store.insertBatch(
            Programs, {{QStringLiteral("good"), QStringLiteral("1")}, {QStringLiteral("bad"), QStringLiteral("2")}});
        QVERIFY(!refused.ok);
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));

        QVERIFY(store
                    .insertBatch(Programs, {{QStringLiteral("good"), QStringLiteral("1")},
                                            {QStringLiteral("good too"), QStringLiteral("2")}})
                    .ok);
        QCOMPARE(listed(store, Programs).size(), 3);
        QCOMPARE(listed(store, Programs).last().second, QStringLiteral("good too"));
    }

    void openRefusesUnusableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << u"missing"_qs << u"не найден"_qs;
        QTest::newRow("empty") << u"empty"_qs << u"повреждён"_qs;
        QTest::newRow("random bytes") << u"random"_qs << u"повреждён"_qs;
        QTest::newRow("header then noise") << u"header"_qs << u"повреждён"_qs;
        QTest::newRow("truncated") << u"truncated"_qs << u"повреждён"_qs;
        QTest::newRow("damaged page") << u"damaged"_qs << u"повреждён"_qs;
        QTest::newRow("table without Ref") << u"noRef"_qs << u"повреждён"_qs;
        QTest::newRow("folder") << u"folder"_qs << u"повреждён"_qs;
        QTest::newRow("another program's database") << u"foreign"_qs << u"не является каталогом"_qs;
        QTest::newRow("locked") << u"locked"_qs << u"занят"_qs;
    }

    void openRefusesUnusableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QRandomGenerator random(42);
        QByteArray noise(8192, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

        if (kind == u"empty") {
            writeFile(m_path, {});
        } else if (kind == u"random") {
            writeFile(m_path, noise);
        } else if (kind == u"header") {
            writeFile(m_path, QByteArray("SQLite format 3", 16) + noise);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(m_path));
        } else if (kind == u"foreign") {
            RawCatalogue raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE Accounts (owner, balance)")));
        } else if (kind == u"noRef") {
            RawCatalogue raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE \"Games\" (\"Name\" VARCHAR(50))")));
        } else if (kind != u"missing") {
            CatalogueStore store(m_path);
            QVERIFY(CatalogueStore::CreateCatalogue(m_path).ok && store.open().ok);
            for (const char* table : Categories::creationOrder()) {
                QVector<std::pair<QString, QString>> entries;
                for (int i = 0; i < 50; ++i)
                    entries.append({QStringLiteral("Запись %1").arg(i), QString(400, u'т')});
                QVERIFY(store.insertBatch(QLatin1String(table), entries).ok);
            }
        }
        if (kind == u"truncated")
            writeFile(m_path, bytesOf(m_path).left(QFileInfo(m_path).size() / 2));
        if (kind == u"damaged") {
            // Scribble over the cell pointers of the last page: SQLite opens and lists the file happily.
            QByteArray bytes = bytesOf(m_path);
            bytes.replace(bytes.size() - 4096 + 8, 16, QByteArray(16, '\xff'));
            writeFile(m_path, bytes);
        }

        std::optional<RawCatalogue> locker;
        if (kind == u"locked") {
            locker.emplace(m_path);
            QVERIFY(locker->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        const QByteArray before = QFileInfo(m_path).isFile() ? bytesOf(m_path) : QByteArray();

        CatalogueStore store(m_path);
        const StoreResult result = store.open();
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(expected), qPrintable(result.error));
        QVERIFY2(result.error.contains(m_path), qPrintable(result.error));
        QVERIFY(!store.isOpen());
        if (kind == u"missing")
            QVERIFY(!QFileInfo::exists(m_path));
        else if (kind != u"folder")
            QVERIFY(bytesOf(m_path) == before);
        QVERIFY(!QFileInfo::exists(m_path + QStringLiteral("-journal")));
    }

    // Each row: what happened to the file since a store last had it open, and whether the next open
    // must read it whole.
    void wholeCheckOnlyWhenTheFileMayHaveChanged_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("whole");
        QTest::newRow("closed cleanly") << u"closed"_qs << false;
        QTest::newRow("never closed") << u"open"_qs << true;
        QTest::newRow("another program wrote") << u"written"_qs << true;
        QTest::newRow("put back from a copy") << u"copied"_qs << true;
        QTest::newRow("note of another file") << u"foreign note"_qs << true;
        QTest::newRow("another program wrote while it was open") << u"written while open"_qs << true;
        QTest::newRow("put back from a copy while it was open") << u"copied while open"_qs << true;
    }

    void wholeCheckOnlyWhenTheFileMayHaveChanged()
    {
        QFETCH(QString, since);
        QFETCH(bool, whole);
        {
            CatalogueStore first(m_path);
            QVERIFY(catalogueWithEntry(first) > 0);
            QVERIFY(first.checkedWhole()); // never seen before
        }
        const QString note = m_path + QStringLiteral("-closed");
        QVERIFY(QFileInfo::exists(note));
        // The change made while a store has the file open: its close must not vouch for it.
        std::optional<CatalogueStore> meanwhile;
        if (since.endsWith(u" while open")) {
            meanwhile.emplace(m_path);
            QVERIFY(meanwhile->open().ok);
            since.chop(int(qstrlen(" while open")));
        }
        std::optional<CatalogueStore> running;
        if (since == u"open") {
            // What a program killed while it had the file leaves: the file, opened, and no note.
            running.emplace(m_path);
            QVERIFY(running->open().ok);
            QVERIFY(!QFileInfo::exists(note));
        } else if (since == u"written") {
            RawCatalogue other(m_path);
            QVERIFY(other.exec(QStringLiteral("UPDATE Programs SET Ref = 'другой'")));
        } else if (since == u"copied") {
            const QByteArray bytes = bytesOf(m_path);
            QVERIFY(QFile::remove(m_path));
            writeFile(m_path, bytes);
        } else if (since == u"foreign note") {
            const QString other = m_path + QStringLiteral(".other");
            QVERIFY(QFile::copy(m_path, other));
            {
                CatalogueStore store(other);
                QVERIFY(store.open().ok);
            }
            QVERIFY(QFile::remove(note));
            QVERIFY(QFile::rename(other + QStringLiteral("-closed"), note));
            QVERIFY(QFile::remove(other));
        }
        meanwhile.reset();

        CatalogueStore store(m_path);
        const StoreResult opened = store.open();
        QVERIFY2(opened.ok, qPrintable(opened.error));
        QCOMPARE(store.checkedWhole(), whole);
        QCOMPARE(listed(store, Programs).size(), 1);
    }

    // Only the missing tables are made; other tables, and rows, stay as they were.
    void openAddsMissingTables()
    {
        {
            RawCatalogue raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE \"Programs\" (\"Name\" VARCHAR(50), \"Ref\" TEXT)")));
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO \"Programs\" VALUES ('Старая', 'запись')")));
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE Notes (x)")));
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO Notes VALUES ('keep')")));
        }
        CatalogueStore store(m_path);
        const StoreResult opened = store.open();
        QVERIFY2(opened.ok, qPrintable(opened.error));
        QCOMPARE(listed(store, Programs), (Listed{{1, QStringLiteral("Старая")}}));
        store.close();

        RawCatalogue raw(m_path);
        QStringList expected{Programs, QStringLiteral("Notes")};
        for (const char* name : Categories::creationOrder()) {
            if (QLatin1String(name) != Programs)
                expected << QLatin1String(name);
        }
        QCOMPARE(raw.column(QStringLiteral("SELECT name FROM sqlite_master ORDER BY rowid")), expected);
        QCOMPARE(raw.column(QStringLiteral("SELECT x FROM Notes")), QStringList{u"keep"_qs});
    }

    void readOnlyFileIsReadButNotWritten_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::newRow("rollback journal") << false;
        // Such a file needs to write beside itself even to be read; in a folder that cannot be
        // written it is still read, not called damaged.
        QTest::newRow("write-ahead log") << true;
    }

    void readOnlyFileIsReadButNotWritten()
    {
        QFETCH(bool, writeAheadLog);
        qint64 id = 0;
        {
            CatalogueStore store(m_path);
            id = catalogueWithEntry(store);
        }
        if (writeAheadLog)
            QCOMPARE(RawCatalogue(m_path).column(QStringLiteral("PRAGMA journal_mode=WAL")), QStringList{u"wal"_qs});
        const QByteArray before = bytesOf(m_path);
        const ReadOnlyFile locked(m_path);
        const ReadOnlyFile lockedFolder(QFileInfo(m_path).absolutePath());
        if (!locked.isSet() || !lockedFolder.isSet())
            QSKIP("the immutable attribute is not available here");

        CatalogueStore store(m_path);
        const StoreResult opened = store.open();
        QVERIFY2(opened.ok, qPrintable(opened.error));
        QVERIFY(store.isReadOnly());
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));
        QCOMPARE(textOf(store, Programs, id), QStringLiteral("Текст"));
        for (const auto& [name, write] : writes(Programs, id)) {
            const StoreResult result = write(store);
            QVERIFY2(!result.ok, name);
            QVERIFY2(result.error.contains(m_path), qPrintable(result.error));
        }
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));
        store.close();
        QVERIFY(bytesOf(m_path) == before);
    }

    void readOnlyFileWithMissingTablesIsRefused()
    {
        {
            RawCatalogue raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE \"Programs\" (\"Name\" VARCHAR(50), \"Ref\" TEXT)")));
        }
        const QByteArray before = bytesOf(m_path);
        const ReadOnlyFile locked(m_path);
        if (!locked.isSet())
            QSKIP("the immutable attribute is not available here");

        CatalogueStore store(m_path);
        const StoreResult result = store.open();
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("Фильмы")), qPrintable(result.error));
        QVERIFY(!store.isOpen());
        QVERIFY(bytesOf(m_path) == before);
    }

    void unknownTableIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("other case") << QStringLiteral("programs");
        QTest::newRow("injection") << QStringLiteral("Games\"; DROP TABLE \"Programs");
        QTest::newRow("system table") << QStringLiteral("sqlite_master");
        QTest::newRow("empty") << QString();
    }

    void unknownTableIsRefused()
    {
        QFETCH(QString, table);
        CatalogueStore store(m_path);
        const qint64 id = catalogueWithEntry(store);
        QVector<TitleRow> rows;
        QString text;
        QVERIFY(!store.titles(table, rows).ok);
        QVERIFY(!store.text(table, id, text).ok);
        for (const auto& [name, write] : writes(table, id)) {
            const StoreResult result = write(store);
            QVERIFY2(!result.ok && !result.error.isEmpty(), name);
        }
        QCOMPARE(listed(store, Programs), (Listed{{id, QStringLiteral("Запись")}}));
        QCOMPARE(listed(store, Games), Listed());
    }

    // Each store has its own connection: several at once, on one file or two, and none left behind.
    void storesAreIndependent()
    {
        CatalogueStore first(m_path);
        const qint64 id = catalogueWithEntry(first);
        const QString otherPath = m_dir.filePath(QStringLiteral("other.dat"));
        QVERIFY(CatalogueStore::CreateCatalogue(otherPath).ok);
        {
            CatalogueStore second(m_path);
            CatalogueStore third(otherPath);
            QVERIFY(second.open().ok && third.open().ok);
            QVERIFY(third.add(Games, QStringLiteral("Только там"), QStringLiteral("t")).ok);
            QCOMPARE(listed(second, Programs), (Listed{{id, QStringLiteral("Запись")}}));
            QCOMPARE(listed(second, Games), Listed());
        }
        QVERIFY(first.isOpen());
        QCOMPARE(textOf(first, Programs, id), QStringLiteral("Текст"));
        QVERIFY(first.open().ok); // reopening replaces the connection
        first.close();
        QVERIFY(!first.isOpen());
        QVERIFY(!first.add(Programs, QStringLiteral("x"), QStringLiteral("x")).ok);
        QFile::remove(otherPath);
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueStore)
#include "tst_cataloguestore.moc"
