#include "app/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_SingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyOnTheSameFolderRaisesTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second(dir.path() + QStringLiteral("/.")); // the same folder by another path
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
    }

    void copiesOnDifferentFoldersRunSideBySide()
    {
        QTemporaryDir one, two;
        SingleInstance first(one.path());
        SingleInstance second(two.path());
        QVERIFY(first.claim());
        QVERIFY(second.claim());
    }

    // A crashed copy leaves its lock behind; its process is gone, so the lock is taken over.
    void aStaleLockIsTakenOver()
    {
        QTemporaryDir dir;
        QFile stale(dir.filePath(QStringLiteral("Velquist.lock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("2147483000\nvelquist\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstance copy(dir.path());
        QVERIFY(copy.claim());
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
