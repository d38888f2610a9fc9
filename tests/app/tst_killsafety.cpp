#include "catalogue/CatalogueStore.h"
#include "settings/INI.h"
#include "support/RawCatalogue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <cstdlib>

// A program killed at any moment (a power cut, a crash, the task manager) leaves every file whole:
// the catalogue passes SQLite's integrity check, every entry is in exactly one category with its own
// text, a batch of update inserts is there entirely or not at all, and Options.ini is the old file or
// the new one, never a fragment; and the next open, seeing no clean close, checks the catalogue whole.
// A child copy of this test does the work; the test kills it.

namespace {

const char* const ChildVariable = "VELQUIST_KILL_CHILD";
constexpr int Entries = 1500;
constexpr int BatchSize = 40;
constexpr int PayloadLength = 20000;

QString entryTitle(int i)
{
    return QStringLiteral("e%1").arg(i);
}

QString entryText(const QString& title)
{
    return QStringLiteral("text of ") + title + QString(200, QLatin1Char('.'));
}

// The child: moves entries back and forth, inserts batches and rewrites Options.ini, for ever.
[[noreturn]] void work(const QString& folder)
{
    CatalogueStore store(folder + QStringLiteral("/Velquist.dat"));
    if (!store.open().ok)
        std::exit(3);
    const INI ini(folder);
    QRandomGenerator random{quint32(QCoreApplication::applicationPid())};
    for (int round = 0;; ++round) {
        const QString from = random.bounded(2) ? QStringLiteral("Programs") : QStringLiteral("Games");
        const QString to = from == QStringLiteral("Programs") ? QStringLiteral("Games") : QStringLiteral("Programs");
        QVector<TitleRow> rows;
        if (store.titles(from, rows).ok && !rows.isEmpty()) {
            const TitleRow& row = rows.at(random.bounded(int(rows.size())));
            QString text;
            if (store.text(from, row.id, text).ok)
                store.move(from, row.id, to, row.title, text);
        }
        if (round % 3 == 0) {
            QVector<std::pair<QString, QString>> batch;
            const QString name = QStringLiteral("b%1-%2").arg(QCoreApplication::applicationPid()).arg(round);
            for (int i = 0; i < BatchSize; ++i)
                batch.append({name + QLatin1Char('-') + QString::number(i), name});
            store.insertBatch(QStringLiteral("Other"), batch);
        }
        ini.SaveOption(QStringLiteral("Payload"), QString(PayloadLength, QChar(u'a' + round % 26)));
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

} // namespace

class tst_KillSafety : public QObject {
    Q_OBJECT
private slots:
    void killedAtAnyMomentLeavesEveryFileWhole()
    {
        QTemporaryDir dir;
        const QString catalogue = dir.filePath(QStringLiteral("Velquist.dat"));
        {
            QVERIFY(CatalogueStore::CreateCatalogue(catalogue).ok);
            CatalogueStore store(catalogue);
            QVERIFY(store.open().ok);
            QVector<std::pair<QString, QString>> entries;
            for (int i = 0; i < Entries; ++i)
                entries.append({entryTitle(i), entryText(entryTitle(i))});
            QVERIFY(store.insertBatch(QStringLiteral("Programs"), entries).ok);
        }

        QRandomGenerator random(2026);
        const int kills = 60;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(ChildVariable), dir.path());
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(30000), "the child did no work");
            QThread::msleep(random.bounded(5, 300));
            child.kill();
            QVERIFY(child.waitForFinished());

            {
                // Killed, the child left no note of a clean close: the next open reads the file whole.
                CatalogueStore next(catalogue);
                QVERIFY(next.open().ok);
                QVERIFY(next.checkedWhole());
            }
            RawCatalogue raw(catalogue);
            QCOMPARE(raw.column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            // Every entry in exactly one of the two categories, with its own text.
            QSet<QString> seen;
            for (const QVariantList& row :
                 raw.rows(QStringLiteral("SELECT Name, Ref FROM Programs UNION ALL SELECT Name, Ref FROM Games"))) {
                const QString title = row.value(0).toString();
                QVERIFY2(!seen.contains(title), qPrintable(title + QStringLiteral(" is in two places")));
                seen.insert(title);
                QCOMPARE(row.value(1).toString(), entryText(title));
            }
            QCOMPARE(seen.size(), Entries);
            // Every batch whole or absent.
            for (const QVariantList& row : raw.rows(QStringLiteral("SELECT Ref, count(*) FROM Other GROUP BY Ref")))
                QCOMPARE(row.value(1).toInt(), BatchSize);
            // Options.ini: one whole payload of one letter.
            const QString payload = INI(dir.path()).GetOption(QStringLiteral("Payload"), QString());
            if (!payload.isEmpty()) {
                QCOMPARE(payload.size(), qsizetype(254)); // the reader's length
                QCOMPARE(payload, QString(payload.size(), payload.front()));
                QFile options(dir.filePath(QStringLiteral("Options.ini")));
                QVERIFY(options.open(QIODevice::ReadOnly));
                QCOMPARE(options.size(), qint64(QByteArray("[Main]\r\nPayload=\r\n").size() + PayloadLength));
            }
        }
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        QCoreApplication app(argc, argv);
        work(qEnvironmentVariable(ChildVariable));
    }
    QCoreApplication app(argc, argv);
    tst_KillSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killsafety.moc"
