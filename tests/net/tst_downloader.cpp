#include "net/Downloader.h"
#include "support/LoopbackServer.h"
#include "support/ProcessMemory.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Failure = Downloader::Failure;
Q_DECLARE_METATYPE(Downloader::Failure)

class tst_Downloader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneFile_data();
    void oneFile();
    void manyAtOnce();
    void cancelLeavesNothing();
    void memoryStaysBounded_data();
    void memoryStaysBounded();

private:
    // Runs the requests to the end and gives the job (owned by the test's downloader).
    DownloadJob* runToEnd(const QVector<Downloader::Request>& requests);
    QByteArray fileBytes(const QString& path) const;

    LoopbackServer m_server;
    QTemporaryDir m_local;
    Downloader m_downloader;
};

void tst_Downloader::initTestCase()
{
    QVERIFY2(m_server.running(), "the loopback web server did not start");
    Downloader::Limits limits;
    limits.timeoutMs = 1500;
    limits.maxRedirects = 3;
    // A trickle of 20 bytes a second is too slow; the window is wide enough that a loaded machine
    // starting a quick answer late is not taken for one.
    limits.rateWindowMs = 3000;
    m_downloader.setLimits(limits);

    m_server.put("ok.txt", "entry text\r\n");
    m_server.put("empty.txt", "");
    m_server.put("big.bin", QByteArray(5000, 'b'));
    QJsonObject rules;
    rules.insert(QStringLiteral("/missing-on-purpose"), QJsonObject{{QStringLiteral("status"), 404}});
    rules.insert(QStringLiteral("/broken"), QJsonObject{{QStringLiteral("status"), 500}});
    rules.insert(QStringLiteral("/stall"), QJsonObject{{QStringLiteral("stall"), 300}});
    rules.insert(QStringLiteral("/stream"), QJsonObject{{QStringLiteral("stream"), 3000000}});
    rules.insert(QStringLiteral("/loop"), QJsonObject{{QStringLiteral("redirect"), QStringLiteral("/loop")}});
    rules.insert(QStringLiteral("/to-ftp"),
                 QJsonObject{{QStringLiteral("redirect"), QStringLiteral("ftp://127.0.0.1/ok.txt")}});
    rules.insert(QStringLiteral("/to-file"),
                 QJsonObject{{QStringLiteral("redirect"), QStringLiteral("file:///etc/passwd")}});
    rules.insert(QStringLiteral("/hop2"), QJsonObject{{QStringLiteral("redirect"), QStringLiteral("/hop1")}});
    rules.insert(QStringLiteral("/hop1"), QJsonObject{{QStringLiteral("redirect"), QStringLiteral("/ok.txt")}});
    rules.insert(QStringLiteral("/drip"), QJsonObject{{QStringLiteral("drip"), 0.05}});
    rules.insert(QStringLiteral("/page"), QJsonObject{{QStringLiteral("html"), QStringLiteral("<p>Страница</p>")}});
    rules.insert(QStringLiteral("/page-as-data"),
                 QJsonObject{{QStringLiteral("html"), QStringLiteral("\n <!DOCTYPE html><p>x")},
                             {QStringLiteral("type"), QStringLiteral("text/plain")}});
    rules.insert(QStringLiteral("/bomb"), QJsonObject{{QStringLiteral("gzip"), 2000.0 * 1024 * 1024}});
    // Endless bodies: the client must stop reading them, the server stops when it cannot write.
    const double endless = 1e12;
    rules.insert(QStringLiteral("/endless-404"),
                 QJsonObject{{QStringLiteral("status"), 404}, {QStringLiteral("stream"), endless}});
    rules.insert(QStringLiteral("/endless-500"),
                 QJsonObject{{QStringLiteral("status"), 500}, {QStringLiteral("stream"), endless}});
    rules.insert(QStringLiteral("/endless-302"), QJsonObject{{QStringLiteral("redirect"), QStringLiteral("/ok.txt")},
                                                             {QStringLiteral("stream"), endless}});
    rules.insert(QStringLiteral("/endless-200"), QJsonObject{{QStringLiteral("stream"), endless}});
    rules.insert(QStringLiteral("/long-200"), QJsonObject{{QStringLiteral("stream"), 200.0 * 1024 * 1024}});
    m_server.setRules(rules);
}

DownloadJob* tst_Downloader::runToEnd(const QVector<Downloader::Request>& requests)
{
    DownloadJob* job = m_downloader.start(requests);
    job->setParent(this);
    QSignalSpy finished(job, &DownloadJob::finished);
    if (!finished.wait(20000))
        qWarning("the downloads did not end");
    return job;
}

QByteArray tst_Downloader::fileBytes(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void tst_Downloader::oneFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refuseWebPage");

    const QByteArray kept("old content");
    QTest::newRow("file") << "/ok.txt" << qint64(1000) << Failure::None << QByteArray("entry text\r\n") << false;
    QTest::newRow("empty file") << "/empty.txt" << qint64(1000) << Failure::None << QByteArray() << false;
    QTest::newRow("file of exactly the cap")
        << "/big.bin" << qint64(5000) << Failure::None << QByteArray(5000, 'b') << false;
    QTest::newRow("two redirects") << "/hop2" << qint64(1000) << Failure::None << QByteArray("entry text\r\n") << false;
    QTest::newRow("no such file") << "/nothing-here" << qint64(1000) << Failure::HttpStatus << kept << false;
    QTest::newRow("404") << "/missing-on-purpose" << qint64(1000) << Failure::HttpStatus << kept << false;
    QTest::newRow("500") << "/broken" << qint64(1000) << Failure::HttpStatus << kept << false;
    QTest::newRow("announced beyond the cap") << "/big.bin" << qint64(4999) << Failure::TooLarge << kept << false;
    QTest::newRow("streamed beyond the cap") << "/stream" << qint64(100000) << Failure::TooLarge << kept << false;
    QTest::newRow("stalls mid-file") << "/stall" << qint64(1000000) << Failure::Timeout << kept << false;
    QTest::newRow("redirect loop") << "/loop" << qint64(1000) << Failure::Redirect << kept << false;
    QTest::newRow("redirect to ftp") << "/to-ftp" << qint64(1000) << Failure::Redirect << kept << false;
    QTest::newRow("redirect to a local file") << "/to-file" << qint64(1000) << Failure::Redirect << kept << false;
    QTest::newRow("trickles") << "/drip" << qint64(1000000) << Failure::Timeout << kept << false;
    QTest::newRow("endless 404") << "/endless-404" << qint64(1000) << Failure::HttpStatus << kept << false;
    QTest::newRow("endless 500") << "/endless-500" << qint64(1000) << Failure::HttpStatus << kept << false;
    QTest::newRow("redirect with an endless body")
        << "/endless-302" << qint64(1000) << Failure::None << QByteArray("entry text\r\n") << false;
    QTest::newRow("gzip bomb") << "/bomb" << qint64(16 << 20) << Failure::TooLarge << kept << false;
    QTest::newRow("web page said by its type") << "/page" << qint64(1000) << Failure::WebPage << kept << true;
    QTest::newRow("web page by its first bytes") << "/page-as-data" << qint64(1000) << Failure::WebPage << kept << true;
    QTest::newRow("web page where one may come")
        << "/page-as-data" << qint64(1000) << Failure::None << QByteArray("\n <!DOCTYPE html><p>x") << false;
}

void tst_Downloader::oneFile()
{
    QFETCH(QString, path);
    QFETCH(qint64, cap);
    QFETCH(Failure, failure);
    QFETCH(QByteArray, content);
    QFETCH(bool, refuseWebPage);

    // A failed download leaves the file it would have replaced alone.
    const QString target = m_local.filePath(QStringLiteral("target"));
    QFile::remove(target);
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();

    DownloadJob* job = runToEnd({{m_server.base() + path, target, cap, refuseWebPage}});
    QVERIFY(job->isFinished());
    QCOMPARE(job->result(0).failure, failure);
    QCOMPARE(fileBytes(target), content);
    QCOMPARE(QDir(m_local.path()).entryList(QDir::Files), QStringList{QStringLiteral("target")});
    if (failure != Failure::None)
        QVERIFY(!Downloader::describe(job->result(0)).isEmpty());
}

void tst_Downloader::manyAtOnce()
{
    QTcpServer closed; // a port nobody answers on once it is closed again
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();

    QVector<Downloader::Request> requests;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "many/" + QByteArray::number(i);
        m_server.put(name, QByteArray::number(i * 7) + "\r\n");
        requests.append({m_server.base() + QStringLiteral("/") + QString::fromLatin1(name),
                         m_local.filePath(QStringLiteral("many%1").arg(i)), 1000});
    }
    requests.append({QStringLiteral("ftp://127.0.0.1/ok.txt"), m_local.filePath(QStringLiteral("ftp")), 1000});
    requests.append(
        {QStringLiteral("http://127.0.0.1:%1/ok.txt").arg(deadPort), m_local.filePath(QStringLiteral("dead")), 1000});

    DownloadJob* job = m_downloader.start(requests);
    job->setParent(this);
    QSignalSpy started(job, &DownloadJob::started);
    QSignalSpy finished(job, &DownloadJob::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(job->done(), 42);
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(job->result(i).failure, Failure::None);
        QCOMPARE(fileBytes(m_local.filePath(QStringLiteral("many%1").arg(i))), QByteArray::number(i * 7) + "\r\n");
    }
    QCOMPARE(job->result(40).failure, Failure::BadAddress);
    QCOMPARE(job->result(41).failure, Failure::Network);
    QCOMPARE(started.size(), 41); // all but the address that is not a web address
}

void tst_Downloader::cancelLeavesNothing()
{
    QTemporaryDir folder;
    QVector<Downloader::Request> requests;
    requests.append({m_server.base() + QStringLiteral("/stall"), folder.filePath(QStringLiteral("stalled")), 1000000});
    for (int i = 0; i < 10; ++i)
        requests.append({m_server.base() + QStringLiteral("/ok.txt"), folder.filePath(QString::number(i)), 1000});
    Downloader::Limits limits = m_downloader.limits();
    limits.parallel = 1; // the stalled one holds the queue
    m_downloader.setLimits(limits);
    DownloadJob* job = m_downloader.start(requests);
    job->setParent(this);
    QSignalSpy progress(job, &DownloadJob::progress);
    QSignalSpy finished(job, &DownloadJob::finished);
    QVERIFY(progress.wait(5000)); // the first bytes of the stalled file are in
    job->cancel();
    limits.parallel = 6;
    m_downloader.setLimits(limits);
    QCOMPARE(finished.size(), 1);
    for (int i = 0; i < job->total(); ++i)
        QCOMPARE(job->result(i).failure, Failure::Cancelled);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void tst_Downloader::memoryStaysBounded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("endless 404") << "/endless-404" << qint64(1000) << Failure::HttpStatus;
    QTest::newRow("endless 302") << "/endless-302" << qint64(1000) << Failure::None;
    QTest::newRow("endless 200 up to a 1 GiB cap")
        << "/endless-200" << qint64(1) * 1024 * 1024 * 1024 << Failure::TooLarge;
    QTest::newRow("200 MiB file") << "/long-200" << qint64(1) * 1024 * 1024 * 1024 << Failure::None;
    QTest::newRow("gzip bomb") << "/bomb" << qint64(1) * 1024 * 1024 * 1024 << Failure::TooLarge;
}

void tst_Downloader::memoryStaysBounded()
{
    QFETCH(QString, path);
    QFETCH(qint64, cap);
    QFETCH(Failure, failure);
    if (!ProcessMemory::available())
        QSKIP("no trustworthy memory figures here (sanitizers, or no /proc)");
    QTemporaryDir folder;
    const qint64 before = ProcessMemory::statusKiB("VmRSS:");
    DownloadJob* job = runToEnd({{m_server.base() + path, folder.filePath(QStringLiteral("file")), cap}});
    QCOMPARE(job->result(0).failure, failure);
    const qint64 growth = ProcessMemory::peakAbove(before);
    qInfo("peak resident memory above the start: %lld KiB", growth);
    QVERIFY2(growth < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growth)));
}

QTEST_GUILESS_MAIN(tst_Downloader)
#include "tst_downloader.moc"
