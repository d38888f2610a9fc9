// The update's last step, without any window: what it stores, what a cancel or a failure leaves.
#include "support/RawCatalogue.h"
#include "update/ApplyRun.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Table = QStringLiteral("Games");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ApplyRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    QString catalogue() const { return m_folder.filePath(QStringLiteral("Velquist.dat")); }
    QString backup() const { return catalogue() + QStringLiteral(".bak"); }

    // A catalogue with a few entries of its own and an old backup beside it, and a plan of `count`
    // downloaded entries in UTF-8; the entry at `notText` (if any) holds a NUL byte.
    ApplyRun::Plan makePlan(int count, int notText = -1)
    {
        QFile::remove(catalogue());
        QFile::remove(backup());
        [&] {
            QVERIFY(CatalogueStore::CreateCatalogue(catalogue()).ok);
            CatalogueStore store(catalogue());
            QVERIFY(store.open().ok);
            QVERIFY(store.insertBatch(Table, {{QStringLiteral("Тетрис"), QStringLiteral("F1")}}).ok);
            QVERIFY(writeFile(backup(), "the old backup"));
        }();
        ApplyRun::Plan plan;
        plan.catalogue = catalogue();
        plan.backup = backup();
        plan.table = Table;
        plan.encoding = UpdateProtocol::TextEncoding::Utf8;
        QDir().mkpath(m_folder.filePath(QStringLiteral("base")));
        for (int i = 0; i < count; ++i) {
            const QString file = m_folder.filePath(QStringLiteral("base/%1").arg(i));
            const QByteArray text =
                i == notText ? QByteArray("a\0b", 3) : QStringLiteral("Текст %1\r\n").arg(i).toUtf8();
            writeFile(file, text);
            plan.entries.append({QStringLiteral("Игра %1").arg(i), file});
        }
        return plan;
    }

    QStringList stored()
    {
        return RawCatalogue(catalogue()).column(QStringLiteral("SELECT Name FROM Games ORDER BY rowid"));
    }

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    void storesEveryEntryAfterTheBackup()
    {
        const ApplyRun::Plan plan = makePlan(2 * ApplyRun::BatchRows + 5, 7);
        const QByteArray before = fileBytes(catalogue());
        std::atomic<bool> cancel{false};
        QVector<ApplyRun::Stage> stages;
        const ApplyRun::Outcome outcome =
            ApplyRun::run(plan, cancel, [&](ApplyRun::Stage stage, qint64, qint64, const QString&) {
                if (stages.isEmpty() || stages.last() != stage)
                    stages.append(stage);
            });

        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Done);
        QCOMPARE(stages, (QVector<ApplyRun::Stage>{ApplyRun::Stage::Backup, ApplyRun::Stage::Insert}));
        QCOMPARE(outcome.unreadable, 1);
        QCOMPARE(outcome.added.size(), plan.entries.size() - 1);
        const QStringList titles = stored();
        QCOMPARE(titles.size(), plan.entries.size()); // the entry that was there, and all but one new
        QCOMPARE(titles.first(), QStringLiteral("Тетрис"));
        QCOMPARE(titles.last(), plan.entries.last().title);
        QCOMPARE(outcome.added.last().title, plan.entries.last().title);
        QCOMPARE(RawCatalogue(catalogue())
                     .column(QStringLiteral("SELECT Ref FROM Games WHERE rowid = %1").arg(outcome.added.last().id)),
                 QStringList{QStringLiteral("Текст %1\r\n").arg(plan.entries.size() - 1)});
        // The backup is the catalogue as it was, whole.
        QCOMPARE(RawCatalogue(backup()).column(QStringLiteral("SELECT Name FROM Games")),
                 QStringList{QStringLiteral("Тетрис")});
        QCOMPARE(fileBytes(backup()).size(), before.size());
        QVERIFY(!QFile::exists(backup() + QStringLiteral(".part")));
    }

    void cancelLeavesTheCatalogueAsItWas_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<bool>("backupReplaced");
        QTest::newRow("during the copy") << int(ApplyRun::Stage::Backup) << qint64(0) << false;
        QTest::newRow("before the first batch") << int(ApplyRun::Stage::Insert) << qint64(0) << true;
        QTest::newRow("after a batch is in") << int(ApplyRun::Stage::Insert) << qint64(ApplyRun::BatchRows + 1) << true;
    }
    void cancelLeavesTheCatalogueAsItWas()
    {
        QFETCH(int, stage);
        QFETCH(qint64, at);
        QFETCH(bool, backupReplaced);
        const ApplyRun::Plan plan = makePlan(3 * ApplyRun::BatchRows);
        const QByteArray before = fileBytes(catalogue());
        std::atomic<bool> cancel{false};
        const ApplyRun::Outcome outcome =
            ApplyRun::run(plan, cancel, [&](ApplyRun::Stage now, qint64 done, qint64, const QString&) {
                if (int(now) == stage && done >= at)
                    cancel = true;
            });

        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Cancelled);
        QVERIFY(outcome.added.isEmpty());
        QCOMPARE(fileBytes(catalogue()), before);
        QCOMPARE(fileBytes(backup()) != "the old backup", backupReplaced);
        QVERIFY(!QFile::exists(backup() + QStringLiteral(".part")));
    }

    void aFailingEntryKeepsEveryEntryBeforeIt()
    {
        const ApplyRun::Plan plan = makePlan(ApplyRun::BatchRows + 10);
        RawCatalogue(catalogue())
            .exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Games WHEN NEW.Name = 'Игра %1' "
                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                      .arg(ApplyRun::BatchRows + 3));
        std::atomic<bool> cancel{false};
        const ApplyRun::Outcome outcome = ApplyRun::run(plan, cancel, {});

        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Failed);
        QVERIFY2(outcome.error.contains(QStringLiteral("disk is full")), qPrintable(outcome.error));
        QVERIFY(outcome.backedUp);
        QCOMPARE(outcome.added.size(), ApplyRun::BatchRows + 3);
        QCOMPARE(stored().size(), 1 + ApplyRun::BatchRows + 3);
    }

    // SQLite may give a whole write up on a failure (a full disk, a failed read): then nothing of it
    // stays, nothing after it is stored on its own, and no row is reported as added.
    void aWriteGivenUpWholeStoresNothing()
    {
        const ApplyRun::Plan plan = makePlan(ApplyRun::BatchRows + 10);
        RawCatalogue(catalogue())
            .exec(QStringLiteral("CREATE TRIGGER lost BEFORE INSERT ON Games WHEN NEW.Name = 'Игра %1' "
                                 "BEGIN SELECT RAISE(ROLLBACK, 'disk I/O error'); END")
                      .arg(ApplyRun::BatchRows + 3));
        const QStringList titles = stored();
        std::atomic<bool> cancel{false};
        const ApplyRun::Outcome outcome = ApplyRun::run(plan, cancel, {});

        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Failed);
        QVERIFY2(outcome.error.contains(QStringLiteral("disk I/O error")), qPrintable(outcome.error));
        QVERIFY(outcome.added.isEmpty());
        QCOMPARE(stored(), titles);
    }

    void aCatalogueThatCannotTakeItIsNotTouched()
    {
        const ApplyRun::Plan plan = makePlan(3);
        const QByteArray before = fileBytes(catalogue());
        RawCatalogue other(catalogue());
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        std::atomic<bool> cancel{false};
        const ApplyRun::Outcome outcome = ApplyRun::run(plan, cancel, {});
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));

        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Failed);
        QVERIFY(!outcome.backedUp);
        QCOMPARE(fileBytes(catalogue()), before);
        QCOMPARE(fileBytes(backup()), QByteArray("the old backup"));
    }

    void theWorkerReportsOnTheWindowsThread()
    {
        const ApplyRun::Plan plan = makePlan(ApplyRun::BatchRows * 2);
        ApplyRun::Worker worker(plan);
        QSignalSpy progress(&worker, &ApplyRun::Worker::progress);
        QSignalSpy finished(&worker, &ApplyRun::Worker::finished);
        worker.start();
        QVERIFY(worker.isRunning());
        QVERIFY(finished.wait(20000));
        QVERIFY(!worker.isRunning());
        QVERIFY(!progress.isEmpty());
        const auto outcome = finished.first().first().value<ApplyRun::Outcome>();
        QCOMPARE(outcome.end, ApplyRun::Outcome::End::Done);
        QCOMPARE(outcome.added.size(), plan.entries.size());

        // Cancelled and waited for: no finished afterwards, and the catalogue as it was.
        const ApplyRun::Plan again = makePlan(ApplyRun::BatchRows * 4);
        const QByteArray before = fileBytes(catalogue());
        ApplyRun::Worker second(again);
        QSignalSpy secondFinished(&second, &ApplyRun::Worker::finished);
        second.start();
        const ApplyRun::Outcome ended = second.cancelAndWait();
        QVERIFY(ended.end != ApplyRun::Outcome::End::Failed);
        if (ended.end == ApplyRun::Outcome::End::Cancelled)
            QCOMPARE(fileBytes(catalogue()), before);
        else
            QCOMPARE(stored().size(), 1 + again.entries.size()); // it had ended just before
        QTest::qWait(50);
        QVERIFY(secondFinished.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ApplyRunTest)
#include "tst_applyrun.moc"
