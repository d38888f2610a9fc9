// Find in every entry: what a typed query finds, and an index that follows the catalogue whoever
// changes it. Real catalogue and index files in a folder of their own.
#include "catalogue/CatalogueStore.h"
#include "find/FindIndex.h"
#include "support/RawCatalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Entry {
    const char* table;
    const char16_t* title;
    const char16_t* text;
};

const Entry Fixture[] = {
    {"Programs", u"Калькулятор", u"Если набрать 1337 и нажать F1, калькулятор покажет пасхалку."},
    {"Games", u"Тетрис", u"В тетрисе на уровне 9 падают яйца вместо фигур."},
    {"Movie", u"Мультфильм", u"В титрах спрятано одно яйцо и ёжик в тумане."},
    {"OS", u"WINDOWS Pinball", u"Secret cheat: type hidden test in the pinball table."},
    {"Other", u"Ёлка", u"Пасхальное яйцо на ёлке: нажмите Ctrl+Shift+E."},
    {"Tech", u"Яйцеварка", u"Варит без скорлупы."},
};

QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList titlesOf(const QVector<FindHit>& hits)
{
    QStringList titles;
    for (FindHit hit : hits)
        titles << hit.title.remove(FindHit::HitStart).remove(FindHit::HitEnd);
    return titles;
}

// A catalogue with the fixture's entries and the index over it, both in a folder of their own.
struct Folder {
    QTemporaryDir dir;
    QString catalogue = dir.filePath(QStringLiteral("Velquist.dat"));
    QString indexFile = dir.filePath(QStringLiteral("Velquist.find"));
    CatalogueStore store{catalogue};
    std::unique_ptr<FindIndex> index;

    Folder()
    {
        CatalogueStore::CreateCatalogue(catalogue);
        store.open();
        for (const Entry& entry : Fixture)
            store.add(QLatin1String(entry.table), QString::fromUtf16(entry.title), QString::fromUtf16(entry.text));
    }
    ~Folder() { store.setWatcher(nullptr); }

    // Many entries more in Other: "Запись <n>" with the text "Текст <n>".
    void fill(int count)
    {
        QVector<std::pair<QString, QString>> many;
        for (int i = 0; i < count; ++i)
            many.append({QStringLiteral("Запись %1").arg(i), QStringLiteral("Текст %1").arg(i)});
        QVERIFY(store.insertBatch(QStringLiteral("Other"), many).ok);
    }

    // Starts the program's index, as the main window does, and waits until it can be searched.
    FindIndex& start()
    {
        store.setWatcher(nullptr);
        index = std::make_unique<FindIndex>(indexFile, store);
        store.setWatcher(index.get());
        index->start();
        settle();
        return *index;
    }
    bool settle()
    {
        return QTest::qWaitFor([this] { return index->state() != FindIndex::State::Building; }, 20000);
    }
    QStringList find(const QString& typed)
    {
        index->waitUntilWritten();
        return titlesOf(index->search(typed, 100));
    }
    // The program's end: the main window closes the catalogue, then the index stops.
    void closeProgram()
    {
        index->catalogueClosing();
        store.close();
        index->catalogueClosed();
        store.setWatcher(nullptr);
    }
    // Searches as a user would, again while the index is being made anew.
    QStringList findOnceReady(const QString& typed)
    {
        QStringList found;
        (void)QTest::qWaitFor(
            [&] {
                settle();
                found = find(typed);
                return !found.isEmpty();
            },
            20000);
        return found;
    }
};

} // namespace

class tst_FindIndex : public QObject {
    Q_OBJECT

private slots:
    // expected: titles best first; "|" parts the groups whose order is certain, "," lists a group
    // in any order.
    void matching_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char16_t* typed, const char16_t* expected) {
            QTest::newRow(name) << QString::fromUtf16(typed) << QString::fromUtf16(expected);
        };
        row("a word of title and text", u"калькулятор ", u"Калькулятор");
        row("Cyrillic capitals", u"КАЛЬКУЛЯТОР ", u"Калькулятор");
        row("Latin, any case", u"windows pinball ", u"WINDOWS Pinball");
        row("Latin capitals typed", u"SECRET", u"WINDOWS Pinball");
        row("Е finds Ё", u"ежик ", u"Мультфильм");
        row("Ё finds Е written as Ё", u"ЁЖИК", u"Мультфильм");
        row("Е finds Ё in a title", u"елка ", u"Ёлка");
        row("prefix with Ё folded", u"ежи", u"Мультфильм");
        row("prefix while typing", u"тетр", u"Тетрис");
        row("forms, typed form first", u"яйцо ", u"Мультфильм,Ёлка|Тетрис");
        row("forms, the other way round", u"яйца ", u"Тетрис|Мультфильм,Ёлка");
        row("a form of the title's word", u"калькулятора ", u"Калькулятор");
        row("another form in the text", u"пасхалка ", u"Калькулятор");
        row("all words required", u"яйцо ёлке ", u"Ёлка");
        row("words from title and text", u"тетрис яйца", u"Тетрис");
        row("words of two entries", u"калькулятор тетрис ", u"");
        row("digits and codes", u"f1 1337", u"Калькулятор");
        row("one letter: titles first", u"т", u"Тетрис|Мультфильм");
        row("three letters: titles first", u"яйц", u"Яйцеварка|Мультфильм,Тетрис,Ёлка");
        row("a short prefix after a word", u"яйцо т", u"Мультфильм|Тетрис");
        row("no match", u"зебра ", u"");
        row("punctuation only", u"!!! ,,", u"");
        row("nothing typed", u"   ", u"");
    }
    void matching()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        static Folder folder;
        static FindIndex& index = folder.start();
        QCOMPARE(index.state(), FindIndex::State::Ready);

        QStringList found = folder.find(typed);
        const QStringList groups = expected.isEmpty() ? QStringList() : expected.split(QLatin1Char('|'));
        for (const QString& group : groups) {
            QStringList wanted = group.split(QLatin1Char(','));
            QStringList got = found.mid(0, wanted.size());
            found = found.mid(wanted.size());
            wanted.sort();
            got.sort();
            QCOMPARE(got, wanted);
        }
        QCOMPARE(found, QStringList());
    }

    // The words matched in any form are marked in the title and in a snippet from around them.
    void snippetsMarkTheMatchedWords()
    {
        Folder folder;
        folder.start();
        const QVector<FindHit> hits = folder.index->search(QStringLiteral("яйцо тетрис"), 10);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].table, QStringLiteral("Games"));
        const QString start(FindHit::HitStart);
        const QString end(FindHit::HitEnd);
        QCOMPARE(hits[0].title, start + QStringLiteral("Тетрис") + end);
        QCOMPARE(hits[0].snippet,
                 QStringLiteral("В %1тетрисе%2 на уровне 9 падают %1яйца%2 вместо фигур.").arg(start, end));
        QVERIFY(!hits[0].exactForm);

        // A long text: the snippet starts a few words before the match and is cut with dots.
        QString longText;
        for (int i = 0; i < 200; ++i)
            longText += QStringLiteral("слово%1 ").arg(i);
        folder.store.add(QStringLiteral("Tech"), QStringLiteral("Чайник"),
                         longText + QStringLiteral("свисток ") + longText);
        folder.index->waitUntilWritten();
        const QVector<FindHit> found = folder.index->search(QStringLiteral("свисток "), 10);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].snippet.startsWith(QStringLiteral("…слово195 слово196")), qPrintable(found[0].snippet));
        QVERIFY2(found[0].snippet.contains(start + QStringLiteral("свисток") + end), qPrintable(found[0].snippet));
        QVERIFY2(found[0].snippet.endsWith(QStringLiteral("…")), qPrintable(found[0].snippet));

        // Control characters in a text, the marks' own among them, show as spaces.
        folder.store.add(QStringLiteral("Tech"), QStringLiteral("Пульт"),
                         QStringLiteral("Кнопка\u0002внутри\u0003и\tещё\nстрока"));
        folder.index->waitUntilWritten();
        const QVector<FindHit> remote = folder.index->search(QStringLiteral("внутри "), 10);
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote[0].snippet, QStringLiteral("Кнопка %1внутри%2 и ещё строка").arg(start, end));
    }

    // Words found in thousands of entries: those with them in the title still come first, every result
    // holds every word, and a rarer word narrows the search as ever.
    void commonWordsStillFindTheRightEntries()
    {
        Folder folder;
        QVector<std::pair<QString, QString>> many;
        for (int i = 0; i < 6000; ++i)
            many.append({QStringLiteral("Запись %1").arg(i), QStringLiteral("Обычное дело номер %1.").arg(i)});
        folder.store.insertBatch(QStringLiteral("Other"), many);
        folder.store.add(QStringLiteral("Tech"), QStringLiteral("Обычное дело"), QStringLiteral("Ничего особенного."));
        folder.start();

        const QVector<FindHit> hits = folder.index->search(QStringLiteral("обычное дело "), 100);
        QCOMPARE(hits.size(), 100);
        QCOMPARE(titlesOf(hits).first(), QStringLiteral("Обычное дело"));
        for (const FindHit& hit : hits)
            QVERIFY2(hit.snippet.count(FindHit::HitStart) + hit.title.count(FindHit::HitStart) >= 2,
                     qPrintable(hit.snippet));
        QCOMPARE(folder.find(QStringLiteral("обычное дело 4321 ")), QStringList{QStringLiteral("Запись 4321")});
    }

    // Every write the program makes reaches the index: add, change, delete, move and a batch.
    void followsTheProgramsWrites()
    {
        Folder folder;
        folder.start();
        CatalogueStore& store = folder.store;

        const qint64 added = store
                                 .add(QStringLiteral("Tech"), QStringLiteral("Микроволновка"),
                                      QStringLiteral("Нажмите старт пять раз: заиграет мелодия."))
                                 .id;
        QCOMPARE(folder.find(QStringLiteral("мелодию ")), QStringList{QStringLiteral("Микроволновка")});

        QVERIFY(store.update(QStringLiteral("Tech"), added, QStringLiteral("Печь"), QStringLiteral("Таймер поёт.")).ok);
        QCOMPARE(folder.find(QStringLiteral("мелодию ")), QStringList());
        QCOMPARE(folder.find(QStringLiteral("микроволновка ")), QStringList());
        QCOMPARE(folder.find(QStringLiteral("таймер ")), QStringList{QStringLiteral("Печь")});

        const StoreResult moved = store.move(QStringLiteral("Tech"), added, QStringLiteral("Other"),
                                             QStringLiteral("Печь"), QStringLiteral("Таймер поёт."));
        QVERIFY(moved.ok);
        folder.index->waitUntilWritten();
        const QVector<FindHit> afterMove = folder.index->search(QStringLiteral("таймер "), 10);
        QCOMPARE(afterMove.size(), 1);
        QCOMPARE(afterMove[0].table, QStringLiteral("Other"));
        QCOMPARE(afterMove[0].id, moved.id);

        QVERIFY(store.remove(QStringLiteral("Other"), moved.id).ok);
        QCOMPARE(folder.find(QStringLiteral("таймер ")), QStringList());

        QVERIFY(store
                    .insertBatch(QStringLiteral("WebSites"),
                                 {{QStringLiteral("Поисковик"), QStringLiteral("Спросите про рекурсию.")},
                                  {QStringLiteral("Карты"), QStringLiteral("Рекурсия на карте.")}})
                    .ok);
        QCOMPARE(folder.find(QStringLiteral("рекурсия ")).size(), 2);
        QCOMPARE(folder.index->state(), FindIndex::State::Ready);
    }

    // The first build tells how far it has got, up to every entry.
    void buildReportsItsProgress()
    {
        Folder folder;
        folder.fill(3000);
        folder.index = std::make_unique<FindIndex>(folder.indexFile, folder.store);
        QSignalSpy progress(folder.index.get(), &FindIndex::progress);
        folder.index->start();
        QCOMPARE(folder.index->state(), FindIndex::State::Building);
        QVERIFY(folder.settle());
        QVERIFY(progress.size() >= 2);
        const qint64 total = 3000 + std::size(Fixture);
        QCOMPARE(progress.last().at(0).toLongLong(), total);
        QCOMPARE(progress.last().at(1).toLongLong(), total);
        QVERIFY(progress.first().at(0).toLongLong() < total);
    }

    // The update stores its entries through a connection of its own, as one long write: the index
    // follows them as the program's own writes (no new build), and a build under way waits for such
    // a write to end rather than giving up.
    void followsTheUpdatesLongWrite()
    {
        Folder folder;
        folder.fill(30000);
        folder.index = std::make_unique<FindIndex>(folder.indexFile, folder.store);
        folder.store.setWatcher(folder.index.get());
        QSignalSpy progress(folder.index.get(), &FindIndex::progress);
        folder.index->start();
        QVERIFY(progress.wait(20000));

        folder.store.outsideWriteBegins();
        CatalogueStore worker(folder.catalogue);
        QVERIFY(worker.open().ok);
        QVERIFY(worker.beginWrite().ok);
        QVector<qint64> ids;
        QVERIFY(worker
                    .insertBatch(QStringLiteral("Tech"), {{QStringLiteral("Кофеварка"), QStringLiteral("Сварит чай.")}},
                                 ids)
                    .ok);
        QVERIFY(worker.commitWrite().ok);
        {
            // A write too big for its cache locks readers out until it ends, longer than they wait.
            RawCatalogue spilled(folder.catalogue);
            QVERIFY(spilled.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QTest::qWait(2500);
            QVERIFY(spilled.exec(QStringLiteral("ROLLBACK")));
        }
        worker.close();
        folder.store.outsideWriteEnded(QStringLiteral("Tech"), ids);

        QVERIFY(folder.settle());
        QCOMPARE(folder.index->state(), FindIndex::State::Ready);
        QCOMPARE(folder.find(QStringLiteral("кофеварка ")), QStringList{QStringLiteral("Кофеварка")});
        QCOMPARE(folder.find(QStringLiteral("запись 29999 ")), QStringList{QStringLiteral("Запись 29999")});
        // Once built, the next outside write is followed without a new build.
        folder.store.outsideWriteBegins();
        CatalogueStore again(folder.catalogue);
        QVERIFY(again.open().ok);
        QVERIFY(
            again.insertBatch(QStringLiteral("Tech"), {{QStringLiteral("Тостер"), QStringLiteral("Поёт.")}}, ids).ok);
        again.close();
        folder.store.outsideWriteEnded(QStringLiteral("Tech"), ids);
        QCOMPARE(folder.index->state(), FindIndex::State::Ready);
        QCOMPARE(folder.find(QStringLiteral("тостер ")), QStringList{QStringLiteral("Тостер")});
    }

    // After a clean close the next start trusts the index and does not make it again.
    void indexIsTrustedAfterACleanClose()
    {
        Folder folder;
        folder.start();
        folder.store.add(QStringLiteral("Tech"), QStringLiteral("Утюг"), QStringLiteral("Пар свистит."));
        folder.closeProgram();
        const QByteArray made = digest(folder.indexFile);

        QVERIFY(folder.store.open().ok);
        folder.index = std::make_unique<FindIndex>(folder.indexFile, folder.store);
        folder.index->start();
        QCOMPARE(folder.index->state(), FindIndex::State::Ready);
        QCOMPARE(folder.find(QStringLiteral("свистит ")), QStringList{QStringLiteral("Утюг")});
        QCOMPARE(digest(folder.indexFile), made);
    }

    // Another program's change is noticed at the next start, when the find window opens, and before
    // the program's own next write; the index is made anew, and the catalogue is only read.
    void anotherProgramsChangeIsNoticed_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("at the next start") << QStringLiteral("start");
        QTest::newRow("when the find window opens") << QStringLiteral("check");
        QTest::newRow("before the program's next write") << QStringLiteral("write");
        QTest::newRow("then the program closes, then starts") << QStringLiteral("close");
    }
    void anotherProgramsChangeIsNoticed()
    {
        QFETCH(QString, when);
        Folder folder;
        folder.start();
        QTest::qWait(20); // a later modification time than the index knows
        {
            RawCatalogue other(folder.catalogue);
            QVERIFY(
                other.exec(QStringLiteral("INSERT INTO Games(Name, Ref) VALUES('Змейка', 'Хвост длиннее экрана.')")));
        }
        const QByteArray catalogueBytes = digest(folder.catalogue);
        if (when == QLatin1String("start")) {
            folder.start();
        } else if (when == QLatin1String("close")) {
            // Closing must not stamp the index as in step with a file it never saw.
            folder.closeProgram();
            QVERIFY(folder.store.open().ok);
            folder.start();
        } else if (when == QLatin1String("check")) {
            folder.index->checkCatalogue();
            QCOMPARE(folder.index->state(), FindIndex::State::Building);
        } else {
            folder.store.add(QStringLiteral("Tech"), QStringLiteral("Тостер"), QStringLiteral("Хлеб прыгает."));
        }
        QCOMPARE(folder.findOnceReady(QStringLiteral("экрана ")), QStringList{QStringLiteral("Змейка")});
        if (when == QLatin1String("write"))
            QCOMPARE(folder.find(QStringLiteral("прыгает ")), QStringList{QStringLiteral("Тостер")});
        else
            QCOMPARE(digest(folder.catalogue), catalogueBytes);
    }

    // An index file that cannot be trusted is made anew; one that cannot be replaced is reported.
    void damagedIndexIsReplaced_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("cut short") << QStringLiteral("truncated");
        QTest::newRow("pages overwritten") << QStringLiteral("scribbled");
        QTest::newRow("another format") << QStringLiteral("format");
    }
    void damagedIndexIsReplaced()
    {
        QFETCH(QString, damage);
        Folder folder;
        // Enough entries that the index spans many pages.
        QVector<std::pair<QString, QString>> many;
        for (int i = 0; i < 400; ++i)
            many.append(
                {QStringLiteral("Запись %1").arg(i), QStringLiteral("Текст номер %1 про разное.").arg(i).repeated(20)});
        folder.store.insertBatch(QStringLiteral("Other"), many);
        folder.start();
        folder.closeProgram();
        QVERIFY(folder.store.open().ok);

        QFile file(folder.indexFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("garbage")) {
            file.resize(0);
            file.write(QByteArray(4096, 'x'));
        } else if (damage == QLatin1String("empty")) {
            file.resize(0);
        } else if (damage == QLatin1String("truncated")) {
            file.resize(file.size() / 3);
        } else if (damage == QLatin1String("scribbled")) {
            for (qint64 at = 8192; at < file.size(); at += 4096 * 3) {
                file.seek(at);
                file.write(QByteArray(2000, '\xA5'));
            }
        } else {
            file.close();
            RawCatalogue raw(folder.indexFile);
            QVERIFY(raw.exec(QStringLiteral("UPDATE meta SET value = 'something else' WHERE key = 'format'")));
        }
        file.close();
        const QByteArray damaged = digest(folder.indexFile);

        folder.start();
        QCOMPARE(folder.findOnceReady(QStringLiteral("калькулятор ")), QStringList{QStringLiteral("Калькулятор")});
        QVERIFY(digest(folder.indexFile) != damaged); // made anew, not merely read around the damage
        QCOMPARE(folder.find(QStringLiteral("запись 399 ")), QStringList{QStringLiteral("Запись 399")});
        QCOMPARE(folder.index->state(), FindIndex::State::Ready);
    }

    // An index that could not be made anew is never trusted afterwards: not by the program's later
    // writes, not at its close, not at the next start.
    void failedBuildIsNeverTrusted()
    {
        Folder folder;
        folder.start();
        folder.closeProgram();
        QVERIFY(folder.store.open().ok);
        QTest::qWait(20);
        {
            RawCatalogue other(folder.catalogue);
            QVERIFY(
                other.exec(QStringLiteral("INSERT INTO Games(Name, Ref) VALUES('Змейка', 'Хвост длиннее экрана.')")));
        }
        // The new index cannot be written: a folder stands where it would be made.
        const QString blocker = folder.indexFile + QStringLiteral(".new");
        QVERIFY(QDir().mkpath(blocker + QStringLiteral("/in the way")));
        folder.start();
        QCOMPARE(folder.index->state(), FindIndex::State::Unavailable);
        folder.store.add(QStringLiteral("Tech"), QStringLiteral("Тостер"), QStringLiteral("Хлеб прыгает."));
        folder.index->waitUntilWritten();
        folder.closeProgram();

        QVERIFY(QDir(blocker).removeRecursively());
        QVERIFY(folder.store.open().ok);
        folder.start();
        QCOMPARE(folder.find(QStringLiteral("экрана ")), QStringList{QStringLiteral("Змейка")});
        QCOMPARE(folder.find(QStringLiteral("прыгает ")), QStringList{QStringLiteral("Тостер")});
    }

    // Ctrl+F tries again to make an index that could not be made.
    void unavailableIndexIsTriedAgain()
    {
        Folder folder;
        const QString blocker = folder.indexFile + QStringLiteral(".new");
        QVERIFY(QDir().mkpath(blocker + QStringLiteral("/in the way")));
        folder.start();
        QCOMPARE(folder.index->state(), FindIndex::State::Unavailable);
        QVERIFY(QDir(blocker).removeRecursively());
        folder.index->checkCatalogue();
        QVERIFY(folder.settle());
        QCOMPARE(folder.find(QStringLiteral("калькулятор ")), QStringList{QStringLiteral("Калькулятор")});
    }

    void unwritableIndexIsReported()
    {
        Folder folder;
        QVERIFY(QDir().mkpath(folder.indexFile + QStringLiteral("/in the way")));
        folder.start();
        QCOMPARE(folder.index->state(), FindIndex::State::Unavailable);
        QVERIFY2(folder.index->problem().contains(QStringLiteral("Velquist.find")),
                 qPrintable(folder.index->problem()));
        QCOMPARE(folder.find(QStringLiteral("калькулятор")), QStringList());
        // The program's writes go on as ever.
        QVERIFY(folder.store.add(QStringLiteral("Tech"), QStringLiteral("Плита"), QString()).ok);
    }
};

QTEST_GUILESS_MAIN(tst_FindIndex)
#include "tst_findindex.moc"
