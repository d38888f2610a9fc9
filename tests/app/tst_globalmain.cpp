#include "app/GlobalMain.h"
#include "app/ProgramFolder.h"
#include "support/TestContext.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

class RecordingLauncher : public WindowLauncher {
public:
    void showSplash() override { shown << QStringLiteral("splash"); }
    void showMain() override { shown << QStringLiteral("main"); }
    QStringList shown;
};

}  // namespace

class tst_GlobalMain : public QObject {
    Q_OBJECT
private slots:
    void firstStartWarnsBeforeCreatingTheCatalogue()
    {
        TestContext t(false);
        RecordingLauncher launcher;
        const QString file = t.context().paths().catalogue();
        bool existedAtWarning = true;
        t.dialogs().onMessage = [&](const ShownMessage&) { existedAtWarning = QFile::exists(file); };

        QVERIFY(GlobalMain::start(t.context(), launcher));

        QCOMPARE(t.dialogs().messages.size(), 1);
        const ShownMessage& warning = t.dialogs().messages.first();
        QCOMPARE(warning.text, QStringLiteral("Главний файл программы не найден!\r"
                                              "       Создан новый, Вы можете загрузить базу с сервера обновлений!"));
        QCOMPARE(warning.icon, UserDialogs::Icon::Exclamation);
        QVERIFY(warning.title.isEmpty());
        QVERIFY(!existedAtWarning);
        QVERIFY(QFile::exists(file));
        QCOMPARE(t.context().BuildNumber, 1);
        QCOMPARE(t.context().ProgVersion, QStringLiteral("5.0"));
        QCOMPARE(t.context().FullVersion, QStringLiteral("5.0.500"));
        QVERIFY(t.context().catalogue().isOpen());
    }

    void existingCatalogueStartsWithoutWarning()
    {
        TestContext t(false);
        QVERIFY(CatalogueStore::CreateCatalogue(t.context().paths().catalogue()).ok);
        RecordingLauncher launcher;
        QVERIFY(GlobalMain::start(t.context(), launcher));
        QVERIFY(t.dialogs().messages.isEmpty());
    }

    void splashChoice_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << QByteArray("[Main]\r\nSplashScreen=0\r\n") << QStringLiteral("main");
        QTest::newRow("1") << QByteArray("[Main]\r\nSplashScreen=1\r\n") << QStringLiteral("splash");
        QTest::newRow("True") << QByteArray("[Main]\r\nSplashScreen=True\r\n") << QStringLiteral("splash");
        QTest::newRow("false") << QByteArray("[Main]\r\nSplashScreen=false\r\n") << QStringLiteral("main");
        QTest::newRow("missing") << QByteArray("[Main]\r\nRunCount=4\r\n") << QStringLiteral("splash");
        QTest::newRow("garbage") << QByteArray("[Main]\r\nSplashScreen=yes please\r\n") << QStringLiteral("splash");
    }

    void splashChoice()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, shown);
        TestContext t(false);
        QVERIFY(CatalogueStore::CreateCatalogue(t.context().paths().catalogue()).ok);
        t.writeFile(QStringLiteral("Options.ini"), options);
        RecordingLauncher launcher;
        QVERIFY(GlobalMain::start(t.context(), launcher));
        QCOMPARE(launcher.shown, QStringList{shown});
    }

    void unusableCatalogueEndsCleanlyAndIsKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random bytes") << QByteArray("\x13\x37 not a catalogue at all \x00\xff\xfe", 30).repeated(100);
        QTest::newRow("text") << QByteArray("[Main]\r\nRunCount=1\r\n");
    }

    void unusableCatalogueEndsCleanlyAndIsKept()
    {
        QFETCH(QByteArray, content);
        TestContext t(false);
        t.writeFile(QStringLiteral("Velquist.dat"), content);
        RecordingLauncher launcher;

        QVERIFY(!GlobalMain::start(t.context(), launcher));

        QCOMPARE(t.programEnd().codes, QList<int>{1});
        QVERIFY(launcher.shown.isEmpty());
        QCOMPARE(t.dialogs().messages.size(), 1);
        QVERIFY2(t.dialogs().messages.first().text.contains(t.context().paths().catalogue()),
                 qPrintable(t.dialogs().messages.first().text));
        QFile file(t.context().paths().catalogue());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void catalogueThatCannotBeCreatedEndsCleanly()
    {
        TestContext t(false);
        // A folder in the catalogue's place: the file can be neither found nor created.
        QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("Velquist.dat")));
        RecordingLauncher launcher;
        QVERIFY(!GlobalMain::start(t.context(), launcher));
        QCOMPARE(t.programEnd().codes, QList<int>{1});
        QCOMPARE(t.dialogs().messages.size(), 2);  // the first-start warning, then the failure
        QVERIFY(launcher.shown.isEmpty());
    }

    void dataDirOptionWins()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("data"));
        QCOMPARE(ProgramFolder::resolve(chosen, dir.path()), QDir(chosen).absolutePath());
        QVERIFY(QDir(chosen).exists());
        QCOMPARE(ProgramFolder::resolve(QString(), dir.path()), dir.path());
    }
};

QTEST_MAIN(tst_GlobalMain)
#include "tst_globalmain.moc"
