#include "catalogue/CatalogueStore.h"
#include "settings/Cp1251.h"
#include "update/ServerTree.h"
#include "update/UpdateProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

// The publishing tool's own rules: what it leaves out of the server tree, and that the working
// copies of killed runs are cleared away by the next run while those of a running one stay.

namespace {

namespace fs = std::filesystem;

const char* const ChildVariable = "VELQUIST_PUBLISH_CHILD";
constexpr int ChildEntries = 3000;

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A temporary web root; removed by bytes, as it holds Windows-1251 names.
struct Root {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    ~Root() { fs::remove_all(QFile::encodeName(dir.path()).toStdString()); }
};

QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool makeCatalogue(const QString& path, const QString& table, const QVector<std::pair<QString, QString>>& entries)
{
    if (!CatalogueStore::CreateCatalogue(path).ok)
        return false;
    CatalogueStore store(path);
    return store.open().ok && store.insertBatch(table, entries).ok;
}

ServerTree::Report publish(const QString& catalogue, const QString& root, const QStringList& tables,
                           QStringList* warnings = nullptr)
{
    ServerTree::Options options;
    options.catalogue = catalogue;
    options.root = root;
    options.tables = tables;
    options.warn = [warnings](const QString& text) {
        if (warnings)
            *warnings << text;
    };
    return ServerTree::publish(options);
}

// A half-written tree as a killed run leaves it: an entry file named by Windows-1251 bytes and a
// link to a folder outside the web root.
bool makeLeftoverTree(const QString& path, const QString& outside)
{
    std::error_code error;
    const fs::path tree(QFile::encodeName(path).toStdString());
    fs::create_directories(tree / "Games" / "base", error);
    if (error)
        return false;
    FILE* file = std::fopen((tree / "Games" / "base" / "\xC8\xE3\xF0\xE0").c_str(), "wb");
    if (!file)
        return false;
    std::fclose(file);
    fs::create_directory_symlink(QFile::encodeName(outside).toStdString(), tree / "out", error);
    return !error;
}

// The child: publishes and stops for good once the first thousand entry files are written.
[[noreturn]] void publishUntilKilled(const QString& catalogue, const QString& root)
{
    ServerTree::Options options;
    options.catalogue = catalogue;
    options.root = root;
    options.tables = QStringList{QStringLiteral("Games")};
    options.progress = [](int, int) {
        std::puts("writing");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::minutes(5));
    };
    ServerTree::publish(options);
    std::exit(3);
}

} // namespace

class tst_ServerTree : public QObject {
    Q_OBJECT

private slots:
    void leftOut_data();
    void leftOut();
    void leftoversOfKilledRuns_data();
    void leftoversOfKilledRuns();
    void swapCutShortPutsTheOldTreeBack_data();
    void swapCutShortPutsTheOldTreeBack();
    void killedRunsLeaveNothingBehind();
};

void tst_ServerTree::leftOut_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why"); // a part of the warning; empty: published

    const int cap = int(UpdateProtocol::EntryCap);
    QTest::newRow("a file of exactly 4 MiB") << s("Большая") << QString(cap - 2, QLatin1Char('x')) << QString();
    QTest::newRow("one byte more") << s("Большая") << QString(cap - 1, QLatin1Char('x')) << s("4194305 байт");
    QTest::newRow("Cyrillic letters, one byte each") << s("Большая") << QString(cap - 2, QChar(0x0436)) << QString();
    QTest::newRow("device name") << s("CON") << s("текст") << s("именем файла");
    QTest::newRow("device name, any case, extension") << s("lpt1.txt") << s("текст") << s("именем файла");
}

void tst_ServerTree::leftOut()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, why);
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVERIFY(makeCatalogue(catalogue, QStringLiteral("Games"), {{s("Doom"), s("iddqd")}, {title, text}}));
    Root root;

    QStringList warnings;
    const ServerTree::Report report = publish(catalogue, root.path(), {QStringLiteral("Games")}, &warnings);
    QVERIFY2(report.ok, qPrintable(report.error));
    const fs::path entry(
        (QFile::encodeName(root.file(QStringLiteral("vq_upd/Games/base/"))) + Cp1251::encode(title)).toStdString());
    std::error_code error;
    if (why.isEmpty()) {
        QCOMPARE(report.published, 2);
        QCOMPARE(report.leftOut, 0);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(qint64(fs::file_size(entry, error)), UpdateProtocol::EntryCap);
        return;
    }
    QCOMPARE(report.published, 1);
    QCOMPARE(report.leftOut, 1);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).contains(s("«%1»").arg(title)) && warnings.at(0).contains(why), qPrintable(warnings.at(0)));
    QCOMPARE(bytes(root.file(QStringLiteral("vq_upd/Games/spisok.txt"))), QByteArray("Doom\r\n"));
    QVERIFY(!fs::exists(entry, error));
}

void tst_ServerTree::leftoversOfKilledRuns_data()
{
    QTest::addColumn<QStringList>("leftovers");
    QTest::addColumn<bool>("running"); // the run that made them still holds its lock
    QTest::addColumn<QStringList>("remaining");

    const QStringList made = {QStringLiteral(".vq_upd.lock-1"), QStringLiteral(".vq_upd.new-1")};
    QTest::newRow("a killed run") << made << false << QStringList();
    QTest::newRow("a running run") << made << true << made;
    const QStringList swapping = {QStringLiteral(".vq_upd.lock-1"), QStringLiteral(".vq_upd.old-1")};
    QTest::newRow("a running run, old tree moved aside") << swapping << true << swapping;
    QTest::newRow("a run killed while swapping")
        << (made + QStringList{QStringLiteral(".vq_upd.old-1")}) << false << QStringList();
    QTest::newRow("a run killed before its tree")
        << QStringList{QStringLiteral(".vq_upd.lock-1")} << false << QStringList();
    QTest::newRow("runs of the version without locks")
        << QStringList{QStringLiteral(".vq_upd.new-2"), QStringLiteral("vq_upd.old-3")} << false << QStringList();
}

void tst_ServerTree::leftoversOfKilledRuns()
{
    QFETCH(QStringList, leftovers);
    QFETCH(bool, running);
    QFETCH(QStringList, remaining);
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVERIFY(makeCatalogue(catalogue, QStringLiteral("Games"), {{s("Doom"), s("iddqd")}}));
    const QString outside = source.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QFile kept(outside + QStringLiteral("/kept.txt"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    Root root;
    QVERIFY(publish(catalogue, root.path(), {}).ok);

    // The web site's own files beside the tree.
    QFile page(root.file(QStringLiteral("index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("vq_upd.texts")));
    int lock = -1;
    const auto release = qScopeGuard([&] {
        if (lock >= 0)
            ::close(lock);
    });
    for (const QString& name : std::as_const(leftovers)) {
        const QString path = root.file(name);
        if (name.contains(QStringLiteral(".lock-"))) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            if (!running) {
                ::close(fd);
                continue;
            }
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
            lock = fd;
        } else {
            QVERIFY(makeLeftoverTree(path, outside));
        }
    }

    QStringList warnings;
    const ServerTree::Report report = publish(catalogue, root.path(), {QStringLiteral("Games")}, &warnings);
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(warnings, QStringList());
    QStringList expected =
        remaining + QStringList{QStringLiteral("index.html"), QStringLiteral("vq_upd"), QStringLiteral("vq_upd.texts")};
    expected.sort();
    QCOMPARE(listing(root.path()), expected);
    for (const QString& name : std::as_const(remaining)) {
        if (!name.contains(QStringLiteral(".lock-")))
            QCOMPARE(listing(root.file(name)), (QStringList{QStringLiteral("Games"), QStringLiteral("out")}));
    }
    QCOMPARE(listing(outside), QStringList{QStringLiteral("kept.txt")});
    QCOMPARE(bytes(root.file(QStringLiteral("vq_upd/Games/spisok.txt"))), QByteArray("Doom\r\n"));
}

void tst_ServerTree::swapCutShortPutsTheOldTreeBack_data()
{
    QTest::addColumn<QString>("aside");
    QTest::addColumn<QStringList>("more"); // what else the killed run left

    QTest::newRow("a killed run") << s(".vq_upd.old-1")
                                  << QStringList{QStringLiteral(".vq_upd.lock-1"), QStringLiteral(".vq_upd.new-1")};
    QTest::newRow("the version without locks") << s("vq_upd.old-2") << QStringList{QStringLiteral(".vq_upd.new-3")};
}

// A run that moved the old tree aside and was killed before putting the new one in its place leaves
// no vq_upd/; the old tree goes back, so the next run carries over the categories it does not
// publish.
void tst_ServerTree::swapCutShortPutsTheOldTreeBack()
{
    QFETCH(QString, aside);
    QFETCH(QStringList, more);
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVERIFY(makeCatalogue(catalogue, QStringLiteral("Games"), {{s("Doom"), s("iddqd")}}));
    {
        CatalogueStore store(catalogue);
        QVERIFY(store.open().ok);
        QVERIFY(store.add(QStringLiteral("Movie"), s("Матрица"), s("кролик")).ok);
    }
    Root root;
    QVERIFY(publish(catalogue, root.path(), {}).ok);
    QVERIFY(QDir().rename(root.file(QStringLiteral("vq_upd")), root.file(aside)));
    for (const QString& name : std::as_const(more)) {
        if (name.contains(QStringLiteral(".lock-"))) {
            QFile lock(root.file(name));
            QVERIFY(lock.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(root.file(name + QStringLiteral("/Games/base"))));
        }
    }

    QStringList warnings;
    QVERIFY(publish(catalogue, root.path(), {QStringLiteral("Games")}, &warnings).ok);
    QCOMPARE(listing(root.path()), QStringList{QStringLiteral("vq_upd")});
    QCOMPARE(bytes(root.file(QStringLiteral("vq_upd/Movie/spisok.txt"))),
             QByteArray("\xCC\xE0\xF2\xF0\xE8\xF6\xE0\r\n"));
    QCOMPARE(bytes(root.file(QStringLiteral("vq_upd/Games/spisok.txt"))), QByteArray("Doom\r\n"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).contains(aside), qPrintable(warnings.at(0)));
}

// Real kills (SIGKILL) of a publishing run in the middle of writing entry files, three times over:
// each run clears what the killed one before it left, and a run to the end leaves vq_upd/ alone, whole.
void tst_ServerTree::killedRunsLeaveNothingBehind()
{
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVector<std::pair<QString, QString>> entries;
    for (int i = 0; i < ChildEntries; ++i)
        entries.append({QStringLiteral("Игра %1").arg(i), QStringLiteral("текст %1").arg(i)});
    QVERIFY(makeCatalogue(catalogue, QStringLiteral("Games"), entries));
    Root root;

    for (int kill = 0; kill < 3; ++kill) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), catalogue + QLatin1Char('\n') + root.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), "the child wrote nothing");
        child.kill();
        QVERIFY(child.waitForFinished());
        const QStringList left = listing(root.path());
        QCOMPARE(left.size(), 2); // the killed run's own lock file and tree; none of earlier runs
        QVERIFY2(left.at(0).startsWith(QStringLiteral(".vq_upd.lock-")) &&
                     left.at(1).startsWith(QStringLiteral(".vq_upd.new-")),
                 qPrintable(left.join(QLatin1Char(' '))));
    }

    const ServerTree::Report report = publish(catalogue, root.path(), {QStringLiteral("Games")});
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(report.published, ChildEntries);
    QCOMPARE(listing(root.path()), QStringList{QStringLiteral("vq_upd")});
    QCOMPARE(bytes(root.file(QStringLiteral("vq_upd/Games/spisok.txt"))).count("\r\n"), qsizetype(ChildEntries));
    std::error_code error;
    const fs::path base(QFile::encodeName(root.file(QStringLiteral("vq_upd/Games/base"))).toStdString());
    QCOMPARE(std::distance(fs::directory_iterator(base, error), fs::directory_iterator()), long(ChildEntries));
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        QCoreApplication app(argc, argv);
        const QStringList paths = qEnvironmentVariable(ChildVariable).split(QLatin1Char('\n'));
        publishUntilKilled(paths.value(0), paths.value(1));
    }
    QCoreApplication app(argc, argv);
    tst_ServerTree test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_servertree.moc"
