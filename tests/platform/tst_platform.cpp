#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/WindowServices.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class tst_Platform : public QObject {
    Q_OBJECT
private slots:
    void transparencyIsClampedInPlace_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("clamped");
        QTest::newRow("0") << 0 << 125;
        QTest::newRow("100") << 100 << 125;
        QTest::newRow("negative") << -5 << 125;
        QTest::newRow("200") << 200 << 200;
        QTest::newRow("300") << 300 << 255;
    }

    void transparencyIsClampedInPlace()
    {
        QFETCH(int, level);
        QFETCH(int, clamped);
        QWidget window;
        qint16 value = qint16(level);
        WindowServices::SetTransparency(&window, value);
        QCOMPARE(int(value), clamped);
    }

    void listHasItemIgnoresLetterCase()
    {
        const QStringList items{QStringLiteral("WINAMP"), QStringLiteral("ПАСХАЛКА")};
        QVERIFY(WindowServices::ListHasItem(QStringLiteral("winamp"), items));
        QVERIFY(WindowServices::ListHasItem(QStringLiteral("пасхалка"), items));
        QVERIFY(!WindowServices::ListHasItem(QStringLiteral(" winamp"), items));
        QVERIFY(!WindowServices::ListHasItem(QStringLiteral("x"), QStringList()));
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("Ёлка")));
        QVERIFY(WindowServices::ListHasItem(QStringLiteral("ёЛКА"), model));
    }

    void fileExists()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Folder")));
        QFile shot(dir.filePath(QStringLiteral("Winamp_2.jpg")));
        QVERIFY(shot.open(QIODevice::WriteOnly));
        shot.close();
        QFile hidden(dir.filePath(QStringLiteral(".Secret.jpg")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();

        QVERIFY(FileExists(dir.filePath(QStringLiteral("Winamp_2.jpg"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("Folder"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("Fold*"))));
        QVERIFY(FileExists(dir.filePath(QStringLiteral("Winamp*"))));
        QVERIFY(FileExists(dir.filePath(QStringLiteral("winamp*"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("Winamp_3*"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral(".Secret.jpg"))));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing/x*"))));
    }

    void commandLinesSplitLikeAShell_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("plain") << QStringLiteral("explorer /home/me")
                               << QStringList{QStringLiteral("explorer"), QStringLiteral("/home/me")};
        QTest::newRow("double quotes") << QStringLiteral("\"my prog\" \"a b\" c")
                                       << QStringList{QStringLiteral("my prog"), QStringLiteral("a b"),
                                                      QStringLiteral("c")};
        QTest::newRow("single quotes keep everything")
            << QStringLiteral("echo '$HOME; rm -rf /'")
            << QStringList{QStringLiteral("echo"), QStringLiteral("$HOME; rm -rf /")};
        QTest::newRow("metacharacters are plain")
            << QStringLiteral("a;b | c > d")
            << QStringList{QStringLiteral("a;b"), QStringLiteral("|"), QStringLiteral("c"), QStringLiteral(">"),
                           QStringLiteral("d")};
        QTest::newRow("escaped blank") << QStringLiteral("a\\ b") << QStringList{QStringLiteral("a b")};
        QTest::newRow("windows path") << QStringLiteral("explorer C:\\Games\\Velquist")
                                      << QStringList{QStringLiteral("explorer"), QStringLiteral("C:\\Games\\Velquist")};
        QTest::newRow("empty quotes") << QStringLiteral("x \"\"") << QStringList{QStringLiteral("x"), QString()};
        QTest::newRow("nothing") << QStringLiteral("   ") << QStringList();
    }

    void commandLinesSplitLikeAShell()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, parts);
        QCOMPARE(Shell::splitCommandLine(line), parts);
    }
};

QTEST_MAIN(tst_Platform)
#include "tst_platform.moc"
