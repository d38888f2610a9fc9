#include "app/GlobalMain.h"
#include "app/MainLauncher.h"
#include "app/ProgramFolder.h"
#include "support/Controls.h"
#include "support/RawCatalogue.h"
#include "support/ReadOnlyFile.h"
#include "support/TestContext.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/frmLogo.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

class RecordingLauncher : public WindowLauncher {
public:
    void showSplash() override { shown << QStringLiteral("splash"); }
    void showMain() override { shown << QStringLiteral("main"); }
    QStringList shown;
};

// Counts the times a window of the given name is shown.
class ShowCounter : public QObject {
public:
    ShowCounter(const QString& name, int* count) : m_name(name), m_count(count) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name)
            ++*m_count;
        return false;
    }

private:
    QString m_name;
    int* m_count;
};

// A starter catalogue as a package installs it: read-only, with pictures.
class Starter {
public:
    Starter()
    {
        const QString file = m_dir.filePath(QStringLiteral("Velquist.dat"));
        QVERIFY(CatalogueStore::CreateCatalogue(file).ok);
        {
            CatalogueStore store(file);
            QVERIFY(store.open().ok);
            QVERIFY(store
                        .insertBatch(QStringLiteral("Games"), {{QStringLiteral("Тетрис"), QStringLiteral("F1")},
                                                               {QStringLiteral("Сапёр"), QStringLiteral("xyzzy")}})
                        .ok);
            QVERIFY(store.insertBatch(QStringLiteral("Programs"), {{QStringLiteral("Блокнот"), QStringLiteral(".LOG")}})
                        .ok);
        }
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("ScreenShots")));
        for (const QString& name : {QStringLiteral("Тетрис.png"), QStringLiteral("Сапёр_2.png")}) {
            const QString picture = m_dir.filePath(QStringLiteral("ScreenShots/") + name);
            QFile out(picture);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("starter " + name.toUtf8());
            out.close();
            QVERIFY(QFile::setPermissions(picture, ReadOnly));
        }
        QVERIFY(QFile::setPermissions(file, ReadOnly));
    }

    QString folder() const { return m_dir.path(); }

private:
    static constexpr QFileDevice::Permissions ReadOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTemporaryDir m_dir;
};

QStringList listed(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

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

    // The first start fills the new catalogue from the starter catalogue; without one (the
    // --empty-catalogue start, or a starter folder that lost its catalogue) it starts empty. The
    // warning comes first and alone either way, and the catalogue has exactly its nine tables.
    void firstStartFillsTheCatalogueFromTheStarter_data()
    {
        QTest::addColumn<QString>("starter");
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("starter") << QStringLiteral("starter")
                                 << QStringList{QStringLiteral("Сапёр"), QStringLiteral("Тетрис")}
                                 << QStringList{QStringLiteral("Сапёр_2.png"), QStringLiteral("Тетрис.png")};
        QTest::newRow("no starter") << QString() << QStringList() << QStringList();
        QTest::newRow("starter folder without its catalogue")
            << QStringLiteral("empty folder") << QStringList() << QStringList();
    }

    void firstStartFillsTheCatalogueFromTheStarter()
    {
        QFETCH(QString, starter);
        QFETCH(QStringList, games);
        QFETCH(QStringList, pictures);
        Starter installed;
        QTemporaryDir emptyFolder;
        const QString folder = starter == QStringLiteral("starter")        ? installed.folder()
                               : starter == QStringLiteral("empty folder") ? emptyFolder.path()
                                                                           : QString();
        TestContext t(false);
        const QString file = t.context().paths().catalogue();
        bool existedAtWarning = true;
        t.dialogs().onMessage = [&](const ShownMessage&) { existedAtWarning = QFile::exists(file); };
        RecordingLauncher launcher;

        QVERIFY(GlobalMain::start(t.context(), launcher, folder));

        // Nothing but the warning: a copy that came out read-only would add a second message.
        QCOMPARE(t.dialogs().texts(), QStringList{GlobalMain::missingCatalogueMessage()});
        QVERIFY(!existedAtWarning);
        QCOMPARE(launcher.shown, QStringList{QStringLiteral("splash")});
        {
            RawCatalogue raw(file);
            QStringList tables =
                raw.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            QCOMPARE(tables, (QStringList{QStringLiteral("Games"), QStringLiteral("MobileGames"),
                                          QStringLiteral("MobilePhones"), QStringLiteral("Movie"), QStringLiteral("OS"),
                                          QStringLiteral("Other"), QStringLiteral("Programs"), QStringLiteral("Tech"),
                                          QStringLiteral("WebSites")}));
            QCOMPARE(raw.column(QStringLiteral("SELECT Name FROM Games ORDER BY Name")), games);
        }
        QCOMPARE(listed(t.context().paths().screenshots()), pictures);
        // The copies are the user's to change, whatever the installed files' permissions.
        QVERIFY(QFile::permissions(file) & QFileDevice::WriteOwner);
        for (const QString& picture : pictures)
            QVERIFY(QFile::permissions(t.context().paths().screenshots() + QLatin1Char('/') + picture) &
                    QFileDevice::WriteOwner);
        QVERIFY(!t.context().catalogue().isReadOnly());
        QVERIFY(
            t.context().catalogue().add(QStringLiteral("Games"), QStringLiteral("Пасьянс"), QStringLiteral("F2")).ok);
    }

    // A picture the user already has under a starter picture's name is never replaced.
    void firstStartKeepsTheUsersOwnPictures()
    {
        Starter installed;
        TestContext t(false);
        QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("ScreenShots")));
        t.writeFile(QStringLiteral("ScreenShots/Тетрис.png"), QByteArray("mine"));
        RecordingLauncher launcher;

        QVERIFY(GlobalMain::start(t.context(), launcher, installed.folder()));

        QCOMPARE(listed(t.context().paths().screenshots()),
                 (QStringList{QStringLiteral("Сапёр_2.png"), QStringLiteral("Тетрис.png")}));
        QFile mine(t.file(QStringLiteral("ScreenShots/Тетрис.png")));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("mine"));
    }

    // The starter catalogue lies beside the program in the build folder and under share/velquist of
    // an installed copy, which never looks beside itself.
    void starterFolderIsFound_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");
        QTest::newRow("build folder") << QStringList{QStringLiteral("bin/starter/Velquist.dat")}
                                      << QStringLiteral("bin/starter");
        QTest::newRow("installed") << QStringList{QStringLiteral("share/velquist/installed"),
                                                  QStringLiteral("share/velquist/starter/Velquist.dat")}
                                   << QStringLiteral("share/velquist/starter");
        QTest::newRow("installed, a starter only beside the program")
            << QStringList{QStringLiteral("share/velquist/installed"), QStringLiteral("bin/starter/Velquist.dat")}
            << QString();
        QTest::newRow("a starter folder without its catalogue")
            << QStringList{QStringLiteral("bin/starter/ScreenShots/Тетрис.png")} << QString();
        QTest::newRow("none") << QStringList() << QString();
    }

    void starterFolderIsFound()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
        for (const QString& name : files) {
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(name).path()));
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString bin = root.filePath(QStringLiteral("bin"));
        QCOMPARE(ProgramFolder::starter(bin), found.isEmpty() ? QString() : root.filePath(found));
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

    void catalogueThatCannotBeUsedEndsCleanly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shown");
        const QString missing = GlobalMain::missingCatalogueMessage();
        // Something under the catalogue's name that is no file: one message that says so, not the
        // first-start warning followed by a failed creation.
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringList{QStringLiteral("не файл")};
        QTest::newRow("a dangling link") << QStringLiteral("link") << QStringList{QStringLiteral("которого нет")};
        // A folder where nothing can be made: the first-start warning, then why creation failed.
        QTest::newRow("an unwritable folder")
            << QStringLiteral("unwritable") << QStringList{missing, QStringLiteral("Velquist.dat")};
    }

    void catalogueThatCannotBeUsedEndsCleanly()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, shown);
        TestContext t(false);
        const QString catalogue = t.file(QStringLiteral("Velquist.dat"));
        std::optional<ReadOnlyFile> locked;
        if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("Velquist.dat")));
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(QFile::link(t.file(QStringLiteral("gone.dat")), catalogue));
        } else {
            locked.emplace(t.folder());
            if (!locked->isSet())
                QSKIP("the immutable attribute is not available here");
        }
        RecordingLauncher launcher;
        QVERIFY(!GlobalMain::start(t.context(), launcher));
        locked.reset();
        QCOMPARE(t.programEnd().codes, QList<int>{1});
        const QStringList texts = t.dialogs().texts();
        QCOMPARE(texts.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(texts.at(i).contains(shown.at(i)), qPrintable(texts.at(i)));
        QVERIFY(launcher.shown.isEmpty());
        if (kind == QStringLiteral("link"))
            QVERIFY(!QFileInfo::exists(t.file(QStringLiteral("gone.dat"))));
    }

    void dataDirOptionWins()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("data"));
        QCOMPARE(ProgramFolder::resolve(chosen, dir.path()), QDir(chosen).absolutePath());
        QVERIFY(QDir(chosen).exists());
        QCOMPARE(ProgramFolder::resolve(QString(), dir.path()), dir.path());
    }

    void splashHandsOverToTheMainWindowOnce_data()
    {
        QTest::addColumn<bool>("clickDuringGrowth");
        QTest::newRow("countdown") << false;
        QTest::newRow("click on the picture") << true;
    }

    void splashHandsOverToTheMainWindowOnce()
    {
        QFETCH(bool, clickDuringGrowth);
        TestContext t;
        t.writeFile(QStringLiteral("Options.ini"), QByteArray("[Main]\r\nSplashScreen=1\r\n"));
        MainLauncher launcher(t.context());
        int mainShown = 0;
        ShowCounter counter(QStringLiteral("frmMain"), &mainShown);
        QVERIFY(GlobalMain::start(t.context(), launcher));
        frmLogo* splash = t.context().existingWindow<frmLogo>();
        QVERIFY(splash);
        control<QTimer>(splash, "Timer1")->stop();
        QVERIFY(!t.context().existingWindow<frmMain>());
        for (int i = 0; i < 10; ++i)
            splash->Timer1_Timer();
        if (clickDuringGrowth) {
            UserInput::click(control<QLabel>(splash, "Image1"), Qt::LeftButton, QPoint(5, 5));
            QCOMPARE(mainShown, 1);
        }
        for (int i = 0; i < 14; ++i)
            splash->Timer1_Timer();
        if (!clickDuringGrowth) {
            QCOMPARE(mainShown, 0);
            splash->Timer2_Timer();
        }
        QTRY_VERIFY(!t.context().existingWindow<frmLogo>());
        QVERIFY(t.context().existingWindow<frmMain>());
        QVERIFY(t.context().existingWindow<frmMain>()->isVisible());
        QCOMPARE(mainShown, 1);
        delete t.context().existingWindow<frmMain>();
    }
};

QTEST_MAIN(tst_GlobalMain)
#include "tst_globalmain.moc"
