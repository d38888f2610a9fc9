#include "settings/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Writing a file either replaces it whole or leaves the old one as it was.
class tst_SafeWrite : public QObject {
    Q_OBJECT
private slots:
    void replacesTheWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry.txt"));
        QVERIFY(writeFileSafely(path, QByteArray(1900, 'a')));
        QVERIFY(writeFileSafely(path, "short"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("short"));
    }

    // A full disk (a file size limit binds root too): the old file stays, nothing is left beside
    // it, and the failure is reported.
    void aFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry.txt"));
        const QByteArray before(1900, 'o');
        QVERIFY(writeFileSafely(path, before));

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        tight.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        QString error;
        const bool written = writeFileSafely(path, QByteArray(4000, 'n'), &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("entry.txt")});
    }
};

QTEST_GUILESS_MAIN(tst_SafeWrite)
#include "tst_safewrite.moc"
