// The shown category's commands without any window: what the catalogue holds afterwards, what the
// list shows, and that a refused command changes neither.
#include "catalogue/CatalogueStore.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "support/RawCatalogue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

const QString Programs = QStringLiteral("Programs");
const QString Games = QStringLiteral("Games");
using Refusal = EntryResult::Refusal;

QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// A catalogue with entries in "Programs" (two of them twins by title) and one in "Games", shown
// through a CategoryEntries.
struct Shown {
    Shown()
    {
        path = folder.filePath(QStringLiteral("Velquist.dat"));
        CatalogueStore::CreateCatalogue(path);
        store = std::make_unique<CatalogueStore>(path);
        store->open();
        for (const auto& [title, text] : {std::pair{"Winamp", "llama"},
                                          {"Excel", "flight"},
                                          {"Twin", "first"},
                                          {"Twin", "second"},
                                          {"ёлка", "tree"}})
            ids.append(store->add(Programs, QString::fromUtf8(title), QString::fromUtf8(text)).id);
        store->add(Games, QStringLiteral("Doom"), QStringLiteral("idkfa"));
        entries = std::make_unique<CategoryEntries>(*store);
        entries->show(Programs);
    }

    QStringList listed() const { return entries->titles().titles(); }
    // Rows of a table as "title=text", in rowid order: what the file holds.
    QStringList stored(const QString& table)
    {
        RawCatalogue raw(path);
        return raw.column(QStringLiteral("SELECT Name || '=' || Ref FROM %1 ORDER BY rowid").arg(table));
    }
    // Makes the catalogue refuse every write to the table, as a full disk would.
    void refuseWrites(const QString& table)
    {
        RawCatalogue raw(path);
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 "
                                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                                 .arg(table, QLatin1String(when))));
    }

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<CatalogueStore> store;
    std::unique_ptr<CategoryEntries> entries;
    QVector<qint64> ids; // Winamp, Excel, Twin (first), Twin (second), ёлка
};

} // namespace

class tst_CategoryEntries : public QObject {
    Q_OBJECT
private slots:
    void commandsChangeFileAndListTogether_data();
    void commandsChangeFileAndListTogether();
    void refusedCommandsChangeNothing_data();
    void refusedCommandsChangeNothing();
    void leavingComesWhileTheRowIsStillListed();
    void manyRowsTakeTheirSortedPlaces();
};

void tst_CategoryEntries::commandsChangeFileAndListTogether_data()
{
    QTest::addColumn<std::function<EntryResult(Shown&)>>("command");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QStringList>("games");

    using C = std::function<EntryResult(Shown&)>;
    const QStringList games{QStringLiteral("Doom=idkfa")};
    QTest::newRow("add") << C([](Shown& s) { return s.entries->add(QStringLiteral("Calc"), QStringLiteral("42")); })
                         << L({"Calc", "Excel", "Twin", "Twin", "Winamp", "ёлка"})
                         << L({"Winamp=llama", "Excel=flight", "Twin=first", "Twin=second", "ёлка=tree", "Calc=42"})
                         << games;
    // The twins are told apart by row id: the second one is changed, its title takes its sorted place.
    QTest::newRow("change the second twin")
        << C([](Shown& s) { return s.entries->change(s.ids[3], QStringLiteral("Ёж"), QStringLiteral("new")); })
        << L({"Excel", "Twin", "Winamp", "Ёж", "ёлка"})
        << L({"Winamp=llama", "Excel=flight", "Twin=first", "Ёж=new", "ёлка=tree"}) << games;
    QTest::newRow("change to a title another row has")
        << C([](Shown& s) { return s.entries->change(s.ids[0], QStringLiteral("Excel"), QStringLiteral("x")); })
        << L({"Excel", "Excel", "Twin", "Twin", "ёлка"})
        << L({"Excel=x", "Excel=flight", "Twin=first", "Twin=second", "ёлка=tree"}) << games;
    QTest::newRow("remove the first twin")
        << C([](Shown& s) { return s.entries->remove(s.ids[2]); }) << L({"Excel", "Twin", "Winamp", "ёлка"})
        << L({"Winamp=llama", "Excel=flight", "Twin=second", "ёлка=tree"}) << games;
    // The entry travels as stored, with its own text.
    QTest::newRow("move the second twin")
        << C([](Shown& s) { return s.entries->move(s.ids[3], Games); }) << L({"Excel", "Twin", "Winamp", "ёлка"})
        << L({"Winamp=llama", "Excel=flight", "Twin=first", "ёлка=tree"}) << L({"Doom=idkfa", "Twin=second"});
    QTest::newRow("add many") << C([](Shown& s) {
        return s.entries->addMany(
            {{QStringLiteral("Zip"), QStringLiteral("z")}, {QStringLiteral("Арбуз"), QStringLiteral("a")}});
    }) << L({"Excel", "Twin", "Twin", "Winamp", "Zip", "Арбуз", "ёлка"})
                              << L({"Winamp=llama", "Excel=flight", "Twin=first", "Twin=second", "ёлка=tree", "Zip=z",
                                    "Арбуз=a"})
                              << games;
}

void tst_CategoryEntries::commandsChangeFileAndListTogether()
{
    QFETCH(std::function<EntryResult(Shown&)>, command);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, games);

    Shown s;
    const EntryResult result = command(s);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(s.listed(), listed);
    QCOMPARE(s.stored(Programs), programs);
    QCOMPARE(s.stored(Games), games);
    // Every listed row is the stored row of that title, by id.
    for (int i = 0; i < s.entries->titles().rowCount(); ++i) {
        QString text;
        QVERIFY(s.entries->text(s.entries->titles().id(i), text).ok());
        QVERIFY(programs.contains(s.entries->titles().title(i) + QLatin1Char('=') + text));
    }
    // A reload from the file shows the same list.
    s.entries->reload();
    QCOMPARE(s.listed(), listed);
}

void tst_CategoryEntries::refusedCommandsChangeNothing_data()
{
    QTest::addColumn<std::function<EntryResult(Shown&)>>("command");
    QTest::addColumn<int>("refusal");

    using C = std::function<EntryResult(Shown&)>;
    const auto full = [](std::function<EntryResult(Shown&)> then) {
        return C([then](Shown& s) {
            s.refuseWrites(Programs);
            s.refuseWrites(Games);
            return then(s);
        });
    };
    const auto empty = int(Refusal::EmptyField);
    QTest::newRow("add: empty title") << C([](Shown& s) { return s.entries->add(QString(), QStringLiteral("t")); })
                                      << empty;
    QTest::newRow("add: empty text") << C([](Shown& s) { return s.entries->add(QStringLiteral("New"), QString()); })
                                     << empty;
    // Letter case does not make a title new, in Cyrillic either.
    QTest::newRow("add: title taken") << C([](Shown& s) {
        return s.entries->add(QStringLiteral("WINAMP"), QStringLiteral("t"));
    }) << int(Refusal::TitleTaken);
    QTest::newRow("add: Cyrillic title taken")
        << C([](Shown& s) { return s.entries->add(QStringLiteral("ЁЛКА"), QStringLiteral("t")); })
        << int(Refusal::TitleTaken);
    QTest::newRow("add: catalogue refuses")
        << full([](Shown& s) { return s.entries->add(QStringLiteral("New"), QStringLiteral("t")); })
        << int(Refusal::Catalogue);
    QTest::newRow("add many: one empty") << C([](Shown& s) {
        return s.entries->addMany({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QString()}});
    }) << empty;
    QTest::newRow("add many: catalogue refuses") << full([](Shown& s) {
        return s.entries->addMany({{QStringLiteral("A"), QStringLiteral("a")}});
    }) << int(Refusal::Catalogue);
    QTest::newRow("change: empty text") << C([](Shown& s) {
        return s.entries->change(s.ids[0], QStringLiteral("X"), QString());
    }) << empty;
    QTest::newRow("change: title too long")
        << C([](Shown& s) { return s.entries->change(s.ids[0], QString(51, QLatin1Char('x')), QStringLiteral("t")); })
        << int(Refusal::Catalogue);
    QTest::newRow("change: a row of another category")
        << C([](Shown& s) { return s.entries->change(s.ids.last() + 1, QStringLiteral("X"), QStringLiteral("t")); })
        << int(Refusal::Gone);
    QTest::newRow("change: catalogue refuses")
        << full([](Shown& s) { return s.entries->change(s.ids[0], QStringLiteral("X"), QStringLiteral("t")); })
        << int(Refusal::Catalogue);
    QTest::newRow("remove: not listed") << C([](Shown& s) { return s.entries->remove(999); }) << int(Refusal::Gone);
    QTest::newRow("remove: catalogue refuses")
        << full([](Shown& s) { return s.entries->remove(s.ids[1]); }) << int(Refusal::Catalogue);
    QTest::newRow("move: to its own category")
        << C([](Shown& s) { return s.entries->move(s.ids[0], Programs); }) << int(Refusal::NoCategory);
    QTest::newRow("move: to no category")
        << C([](Shown& s) { return s.entries->move(s.ids[0], QStringLiteral("sqlite_master")); })
        << int(Refusal::NoCategory);
    QTest::newRow("move: not listed") << C([](Shown& s) { return s.entries->move(999, Games); }) << int(Refusal::Gone);
    QTest::newRow("move: target refuses") << C([](Shown& s) {
        s.refuseWrites(Games);
        return s.entries->move(s.ids[0], Games);
    }) << int(Refusal::Catalogue);
}

void tst_CategoryEntries::refusedCommandsChangeNothing()
{
    QFETCH(std::function<EntryResult(Shown&)>, command);
    QFETCH(int, refusal);

    Shown s;
    const QStringList listed = s.listed();
    const QStringList programs = s.stored(Programs);
    const QStringList games = s.stored(Games);
    QSignalSpy leaving(s.entries.get(), &CategoryEntries::leaving);

    const EntryResult result = command(s);
    QCOMPARE(int(result.refusal), refusal);
    QVERIFY(!result.message.isEmpty());
    QCOMPARE(s.listed(), listed);
    QCOMPARE(s.stored(Programs), programs);
    QCOMPARE(s.stored(Games), games);
    QCOMPARE(leaving.count(), 0);
}

void tst_CategoryEntries::leavingComesWhileTheRowIsStillListed()
{
    // A window unselects the row on "leaving", before the list drops it, so that no neighbour is
    // selected and shown in its place.
    Shown s;
    for (const auto& command : {std::function<EntryResult()>([&] { return s.entries->remove(s.ids[0]); }),
                                std::function<EntryResult()>([&] { return s.entries->move(s.ids[1], Games); }),
                                std::function<EntryResult()>([&] {
                                    return s.entries->change(s.ids[2], QStringLiteral("Y"), QStringLiteral("t"));
                                })}) {
        QVector<int> positions;
        const auto connection = connect(s.entries.get(), &CategoryEntries::leaving, this,
                                        [&](qint64 id) { positions.append(s.entries->position(id)); });
        QVERIFY(command().ok());
        disconnect(connection);
        QCOMPARE(positions.size(), 1);
        QVERIFY(positions.first() >= 0);
    }
}

void tst_CategoryEntries::manyRowsTakeTheirSortedPlaces()
{
    // Rows another connection stored come into the list in their sorted places, a few one by one
    // and many by one sort; both give the order a fresh read gives.
    for (const int count : {3, 1000}) {
        Shown s;
        CatalogueStore other(s.path);
        QVERIFY(other.open().ok);
        QVector<std::pair<QString, QString>> fresh;
        for (int i = 0; i < count; ++i)
            fresh.append({QStringLiteral("Новая %1").arg(count - i), QStringLiteral("t")});
        QVector<qint64> ids;
        QVERIFY(other.insertBatch(Programs, fresh, ids).ok);
        QVector<TitleRow> rows;
        for (int i = 0; i < count; ++i)
            rows.append(TitleRow{ids.at(i), fresh.at(i).first});
        QSignalSpy many(s.entries.get(), &CategoryEntries::addedMany);

        s.entries->adopt(rows);
        QCOMPARE(many.count(), 1);
        const QStringList adopted = s.listed();
        s.entries->reload();
        QCOMPARE(adopted, s.listed());
        QCOMPARE(adopted.size(), 5 + count);
    }
}

QTEST_GUILESS_MAIN(tst_CategoryEntries)
#include "tst_categoryentries.moc"
