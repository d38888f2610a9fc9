#include "screenshots/ScreenshotStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Moves the folder's modification time an hour back, as for a folder left alone for a while.
void age(const QString& folder)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 3600, 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

} // namespace

class tst_ScreenshotStore : public QObject {
    Q_OBJECT
private slots:
    void lookupIsAPrefixMatch_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        const QStringList sample{QStringLiteral("Winamp.jpg"), QStringLiteral("winamp_2.GIF"),
                                 QStringLiteral("Winamp 5.png"), QStringLiteral("Word.bmp")};
        QTest::newRow("own and longer titles, by name, case ignored")
            << sample << QStringLiteral("WINAMP")
            << QStringList{QStringLiteral("Winamp 5.png"), QStringLiteral("Winamp.jpg"),
                           QStringLiteral("winamp_2.GIF")};
        QTest::newRow("none") << sample << QStringLiteral("Opera") << QStringList();
        QTest::newRow("cyrillic letter case") << QStringList{QStringLiteral("АРБУЗ.jpg")} << QStringLiteral("арбуз")
                                              << QStringList{QStringLiteral("АРБУЗ.jpg")};
        QTest::newRow("star is a plain character") << QStringList{QStringLiteral("AB.jpg"), QStringLiteral("A*.jpg")}
                                                   << QStringLiteral("A*") << QStringList{QStringLiteral("A*.jpg")};
        QTest::newRow("question mark is a plain character")
            << QStringList{QStringLiteral("AB.jpg")} << QStringLiteral("A?") << QStringList();
        QTest::newRow("bracket is a plain character")
            << QStringList{QStringLiteral("A1.jpg"), QStringLiteral("A[1].jpg")} << QStringLiteral("A[1]")
            << QStringList{QStringLiteral("A[1].jpg")};
        QTest::newRow("slash looked up as stored")
            << QStringList{QStringLiteral("AC_DC.jpg")} << QStringLiteral("AC/DC")
            << QStringList{QStringLiteral("AC_DC.jpg")};
        QTest::newRow("title beginning with a dot") << QStringList{QStringLiteral(".NET.png")} << QStringLiteral(".NET")
                                                    << QStringList{QStringLiteral(".NET.png")};
    }
    void lookupIsAPrefixMatch()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString& name : files)
            touch(dir.filePath(name));
        QDir(dir.path()).mkdir(title + QStringLiteral("folder")); // folders are never pictures
        ScreenshotStore store(dir.path());
        QCOMPARE(store.pictures(title), expected);
        QCOMPARE(store.hasPictures(title), !expected.isEmpty());
    }

    void missingFolderHasNoPictures()
    {
        QTemporaryDir dir;
        ScreenshotStore store(dir.filePath(QStringLiteral("ScreenShots")));
        QVERIFY(!store.hasPictures(QStringLiteral("T")));
        QDir().mkdir(store.folder());
        touch(store.path(QStringLiteral("T.jpg")));
        QVERIFY(store.hasPictures(QStringLiteral("T")));
    }

    void listingFollowsChangesMadeOutside()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("A.jpg")));
        age(dir.path());
        ScreenshotStore store(dir.path());
        QVERIFY(store.hasPictures(QStringLiteral("A")));
        QVERIFY(!store.hasPictures(QStringLiteral("B"))); // listing now kept

        touch(dir.filePath(QStringLiteral("B.jpg")));
        QVERIFY(store.hasPictures(QStringLiteral("B")));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("A.jpg"))));
        QVERIFY(!store.hasPictures(QStringLiteral("A")));
    }

    void copyInCreatesTheFolderAndNeverReplaces()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("one.jpg")), "one");
        touch(dir.filePath(QStringLiteral("two.jpg")), "two");
        ScreenshotStore store(dir.filePath(QStringLiteral("ScreenShots")));
        QString error;
        QVERIFY(store.copyIn(dir.filePath(QStringLiteral("one.jpg")), QStringLiteral("T.jpg"), &error));
        QVERIFY(store.hasPictures(QStringLiteral("T")));
        QVERIFY(!store.copyIn(dir.filePath(QStringLiteral("two.jpg")), QStringLiteral("T.jpg"), &error));
        QVERIFY(!error.isEmpty());
        QFile kept(store.path(QStringLiteral("T.jpg")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("one"));

        error.clear();
        QVERIFY(!store.copyIn(dir.filePath(QStringLiteral("gone.jpg")), QStringLiteral("U.jpg"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!store.exists(QStringLiteral("U.jpg")));
    }

    void namesHoldOnlyWhatAFileNameCan()
    {
        QCOMPARE(ScreenshotStore::pictureName(QStringLiteral("AC/DC"), QStringLiteral("jpg")),
                 QStringLiteral("AC_DC.jpg"));
        QCOMPARE(ScreenshotStore::prefixedName(QStringLiteral("T"), QStringLiteral("a/b"), QStringLiteral("png")),
                 QStringLiteral("T_a_b.png"));
#ifdef Q_OS_WIN
        QCOMPARE(ScreenshotStore::safeName(QStringLiteral("a\\b:c*d?e\"f<g>h|i")), QStringLiteral("a_b_c_d_e_f_g_h_i"));
#endif
    }
};

QTEST_GUILESS_MAIN(tst_ScreenshotStore)
#include "tst_screenshotstore.moc"
