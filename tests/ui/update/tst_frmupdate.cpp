#include "catalogue/TitleListModel.h"
#include "support/Controls.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowFixture.h"
#include "support/ProcessMemory.h"
#include "support/RawCatalogue.h"
#include "support/ReadOnlyFile.h"
#include "support/UserInput.h"
#include "ui/update/UpdateWindowDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

// The catalogue update, from the main window's button to the new titles in its list, against a
// real web server on loopback.

namespace {

const QString Table = QStringLiteral("Programs");
using Answer = UserDialogs::Answer;

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray cp(const char* utf8)
{
    QByteArray out;
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char16_t u = c.unicode();
        out += u >= 0x0410 && u <= 0x044F ? char(0xC0 + (u - 0x0410)) : char(u);
    }
    return out;
}

const Entries Local = {{s("Doom"), s("doom text")}, {s("Игра"), s("игра text")}};

// The temporary folders of update runs left in the program folder.
QStringList runFolders(MainWindowFixture& f)
{
    return QDir(f.t.context().paths().programFolder)
        .entryList({QStringLiteral("tmp-update-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Every file under a folder (links not followed) with its bytes, and every link with its target.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QFile file(path);
        if (info.isSymLink())
            files.insert(path, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isFile() && file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
        else
            files.insert(path, "<folder>");
    }
    return files;
}

QByteArray listPath()
{
    return "vq_upd/Programs/spisok.txt";
}

QByteArray entryPath(const QByteArray& cp1251Title)
{
    return "vq_upd/Programs/base/" + cp1251Title;
}

} // namespace

class tst_frmUpdate : public QObject {
    Q_OBJECT

private slots:
    void init();
    void newEntriesArrive_data();
    void newEntriesArrive();
    void manyArriveInPlace();
    void answerNo();
    void nothingNew();
    void listRefused_data();
    void listRefused();
    void noEntryArrives();
    void insertionFailsHalfway();
    void escapeCancels();
    void leftoversOfKilledRunsGo();
    void usersFilesStay_data();
    void usersFilesStay();
    void catalogueCannotTake_data();
    void catalogueCannotTake();
    void titlesNeverCollide();
    void listReadAs_data();
    void listReadAs();
    void entryIsWebPage();
    void largeEntriesStayOutOfMemory();

private:
    // The main window, the update window over it, the server typed in and "Обновить базу" pressed.
    void run(MainWindowFixture& f, const QString& server);

    std::unique_ptr<LoopbackServer> m_server;
    QPointer<frmUpdate> m_window;
};

void tst_frmUpdate::init()
{
    m_server = std::make_unique<LoopbackServer>();
    QVERIFY(m_server->running());
}

void tst_frmUpdate::run(MainWindowFixture& f, const QString& server)
{
    f.t.context().downloader().setLimits({1500, 3, 6, 1024, 1000});
    m_window = openUpdateWindow(f);
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    typeServer(m_window, server);
    UserInput::click(control<VistaButton>(m_window, "Command1"));
    QVERIFY(settled(m_window));
}

void tst_frmUpdate::newEntriesArrive_data()
{
    QTest::addColumn<QString>("slash");
    QTest::newRow("server with its trailing slash") << s("/");
    QTest::newRow("server without it") << QString();
}

void tst_frmUpdate::newEntriesArrive()
{
    QFETCH(QString, slash);
    m_server->put(listPath(), "DOOM\r\nQuake\r\n" + cp("Новая игра") + "\nquake\r\n\r\n../Velquist.dat\r\n" +
                                  QByteArray(51, 'L') +
                                  "\r\nA\x98"
                                  "B\rZero\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    m_server->put(entryPath(cp("Новая игра")), cp("Текст игры") + "\r\n");
    m_server->put(entryPath("Zero"), "");
    m_server->put("vq_upd/Velquist.dat", "not to be fetched");

    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    QString statWhenAsked;
    f.t.dialogs().onMessage = [&](const ShownMessage& m) {
        if (m.buttons == UserDialogs::Buttons::YesNo && statWhenAsked.isEmpty())
            statWhenAsked = control<QLabel>(m_window, "stat")->text();
    };
    run(f, m_server->base() + slash);

    QCOMPARE(f.t.dialogs().texts(),
             (QStringList{s("Новых записей 3, обновить?"), s("База обновлена!"),
                          s("Не добавлено записей: 3 (названия длиннее 50 знаков: 1; названия, недопустимые как "
                            "имя файла: 2)."),
                          s("Читать что нового? (будет выполнен переход на сайт)")}));
    QCOMPARE(f.messages().at(0).icon, UserDialogs::Icon::Question);
    QCOMPARE(f.messages().at(1).icon, UserDialogs::Icon::None);
    QCOMPARE(statWhenAsked, s("Проверяем наличие обновлений"));
    QVERIFY(f.t.shell().opened.isEmpty());

    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Quake"), s("Zero"), s("Игра"), s("Новая игра")}));
    RawCatalogue raw(f.t.context().paths().catalogue());
    QCOMPARE(raw.column(s("SELECT Ref FROM Programs WHERE Name = 'Quake'")), QStringList{s("Quake text\r\n")});
    QCOMPARE(raw.column(s("SELECT Ref FROM Programs WHERE Name = 'Новая игра'")), QStringList{s("Текст игры\r\n")});
    QCOMPARE(raw.column(s("SELECT Ref FROM Programs WHERE Name = 'Zero'")), QStringList{QString()});

    QCOMPARE(f.listed(), (QStringList{s("Doom"), s("Quake"), s("Zero"), s("Игра"), s("Новая игра")}));
    QCOMPARE(control<QLabel>(f.w, "lblCount")->text(), s("Количество записей: 5"));
    QVERIFY(!m_window);
    QCOMPARE(runFolders(f), QStringList());

    // The copy taken before the run holds the catalogue as it was.
    RawCatalogue backup(f.t.context().paths().catalogue() + QStringLiteral(".bak"));
    QCOMPARE(backup.column(s("SELECT Name FROM Programs ORDER BY Name")), (QStringList{s("Doom"), s("Игра")}));
}

void tst_frmUpdate::manyArriveInPlace()
{
    // Enough titles that the list takes them in one re-sort rather than one by one.
    QByteArray list;
    QStringList expected{s("Doom")};
    for (int i = 299; i >= 0; --i) {
        const QByteArray title = "T" + QByteArray::number(i).rightJustified(3, '0');
        list += title + "\r\n";
        m_server->put(entryPath(title), title + "\r\n");
    }
    for (int i = 0; i < 300; ++i)
        expected << QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
    expected << s("Игра");
    m_server->put(listPath(), list);
    MainWindowFixture f(Local);
    f.clickTitle(s("Игра"));
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());

    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));
    QCOMPARE(f.listed(), expected);
    QCOMPARE(control<QLabel>(f.w, "lblCount")->text(), s("Количество записей: 302"));
    QCOMPARE(f.stored(Table).size(), 302);
}

void tst_frmUpdate::answerNo()
{
    m_server->put(listPath(), "Quake\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::No};
    run(f, m_server->base() + s("/"));

    QCOMPARE(f.t.dialogs().texts(), QStringList{s("Новых записей 1, обновить?")});
    QVERIFY(m_window && m_window->isVisible());
    QCOMPARE(control<QLabel>(m_window, "stat")->text(), s("Проверяем наличие обновлений"));
    QVERIFY(m_window->List1.isEmpty());
    QVERIFY(m_window->List2.isEmpty());
    QCOMPARE(runFolders(f), QStringList());
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));

    // Closing the window leaves nothing behind either.
    UserInput::closeWindow(m_window);
    QTRY_VERIFY(!m_window);
}

void tst_frmUpdate::nothingNew()
{
    m_server->put(listPath(), "doom\r\n" + cp("ИГРА") + "\r\n");
    MainWindowFixture f(Local);
    run(f, m_server->base() + s("/"));

    QCOMPARE(f.t.dialogs().texts(), QStringList{s("У вас самая свежая база данных!")});
    QCOMPARE(f.messages().at(0).icon, UserDialogs::Icon::Information);
    QCOMPARE(control<QLabel>(m_window, "stat")->text(), s("Обновлений нет."));
    QCOMPARE(runFolders(f).size(), 1); // until the window closes
    UserInput::closeWindow(m_window);
    QTRY_VERIFY(!m_window);
    QCOMPARE(runFolders(f), QStringList());
}

void tst_frmUpdate::listRefused_data()
{
    QTest::addColumn<QJsonObject>("rule");
    QTest::addColumn<QString>("reason");
    QTest::newRow("404") << QJsonObject{{s("status"), 404}} << s("Сервер ответил ошибкой 404");
    QTest::newRow("500") << QJsonObject{{s("status"), 500}} << s("Сервер ответил ошибкой 500");
    QTest::newRow("larger than the cap") << QJsonObject{{s("stream"), 40 * 1024 * 1024}}
                                         << s("Сервер прислал слишком большой файл.");
    QTest::newRow("stalls") << QJsonObject{{s("stall"), 10}} << s("Сервер перестал отвечать.");
    QTest::newRow("redirect loop") << QJsonObject{{s("redirect"), s("/vq_upd/Programs/spisok.txt")}}
                                   << s("Сервер отправляет по кругу");
    QTest::newRow("trickles") << QJsonObject{{s("drip"), 0.05}} << s("Сервер перестал отвечать.");
    QTest::newRow("endless 404") << QJsonObject{{s("status"), 404}, {s("stream"), 1e12}}
                                 << s("Сервер ответил ошибкой 404");
    QTest::newRow("a web page") << QJsonObject{{s("html"), s("<html><h1>Ошибка 404</h1>  Страница не найдена</html>")}}
                                << s("Сервер ответил веб-страницей вместо файла");
    QTest::newRow("a web page sent as text")
        << QJsonObject{{s("html"), s("<!DOCTYPE html>\r\n<title>Ошибка 404</title>\r\n")}, {s("type"), s("text/plain")}}
        << s("Сервер ответил веб-страницей вместо файла");
}

void tst_frmUpdate::listRefused()
{
    QFETCH(QJsonObject, rule);
    QFETCH(QString, reason);
    m_server->setRules(QJsonObject{{s("/vq_upd/Programs/spisok.txt"), rule}});
    MainWindowFixture f(Local);
    run(f, m_server->base());

    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().at(0).text.startsWith(s("Произошла ошибка!\n") + reason),
             qPrintable(f.messages().at(0).text));
    QCOMPARE(f.messages().at(0).icon, UserDialogs::Icon::None);
    QCOMPARE(control<QLabel>(m_window, "stat")->text(), s("Ошибка обновления!"));
    QVERIFY(control<VistaButton>(m_window, "Command1")->isEnabled());
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
}

void tst_frmUpdate::noEntryArrives()
{
    // Two titles the server lists but cannot give, one file that is not text.
    m_server->put(listPath(), "Quake\r\nHeretic\r\nBinary\r\n");
    m_server->put(entryPath("Binary"), QByteArray("MZ\0\0\x90", 5));
    m_server->setRules(QJsonObject{{s("/vq_upd/Programs/base/Heretic"), QJsonObject{{s("status"), 500}}}});
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes};
    run(f, m_server->base());

    QCOMPARE(f.t.dialogs().texts(),
             (QStringList{s("Новых записей 3, обновить?"), s("Ни одну новую запись не удалось загрузить с сервера.")}));
    QCOMPARE(control<QLabel>(m_window, "stat")->text(), s("Ошибка обновления!"));
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
    QCOMPARE(control<QLabel>(f.w, "lblCount")->text(), s("Количество записей: 2"));
    QCOMPARE(runFolders(f), QStringList());
}

void tst_frmUpdate::insertionFailsHalfway()
{
    m_server->put(listPath(), "Alpha\r\nBad\r\nZeta\r\n");
    for (const char* title : {"Alpha", "Bad", "Zeta"})
        m_server->put(entryPath(title), QByteArray(title) + " text\r\n");
    MainWindowFixture f(Local);
    {
        // Another program's rule on the file refuses one of the rows.
        RawCatalogue raw(f.t.context().paths().catalogue());
        QVERIFY(raw.exec(s("CREATE TRIGGER refuse BEFORE INSERT ON Programs WHEN NEW.Name = 'Bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    f.t.dialogs().answers = {Answer::Yes};
    run(f, m_server->base());

    QCOMPARE(f.messages().size(), 2);
    QVERIFY2(f.messages().at(1).text.startsWith(s("Обновление остановлено: ")), qPrintable(f.messages().at(1).text));
    QVERIFY(f.messages().at(1).text.contains(s("Добавлено записей: 1.")));
    QCOMPARE(f.stored(Table), (QStringList{s("Alpha"), s("Doom"), s("Игра")}));
    QCOMPARE(f.listed(), (QStringList{s("Alpha"), s("Doom"), s("Игра")}));
    QCOMPARE(control<QLabel>(f.w, "lblCount")->text(), s("Количество записей: 3"));
}

void tst_frmUpdate::escapeCancels()
{
    m_server->put(listPath(), "Quake\r\nHeretic\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    m_server->setRules(QJsonObject{{s("/vq_upd/Programs/base/Heretic"), QJsonObject{{s("stall"), 10}}}});
    MainWindowFixture f(Local);
    f.t.context().downloader().setLimits({30000, 3, 6});
    f.t.dialogs().answers = {Answer::Yes};
    m_window = openUpdateWindow(f);
    typeServer(m_window, m_server->base());
    UserInput::click(control<VistaButton>(m_window, "Command1"));

    // The window answers while the stalled file holds the download.
    QTRY_VERIFY(control<QLabel>(m_window, "stat")->text().startsWith(s("Загружаю ")));
    QVERIFY(m_window->busy());
    QVERIFY(control<QProgressBar>(m_window, "prgDownload")->isVisible());
    UserInput::key(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_window);

    QCOMPARE(f.t.dialogs().texts(), QStringList{s("Новых записей 2, обновить?")});
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
    QCOMPARE(f.listed(), (QStringList{s("Doom"), s("Игра")}));
    QCOMPARE(runFolders(f), QStringList());
}

void tst_frmUpdate::usersFilesStay_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("a folder tmp of the user's") << false;
    QTest::newRow("tmp a link to another folder") << true;
}

void tst_frmUpdate::usersFilesStay()
{
    QFETCH(bool, link);
    m_server->put(listPath(), "Quake\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    MainWindowFixture f(Local);
    const QString tmp = f.t.context().paths().programFolder + s("/tmp");
    QTemporaryDir victim;
    const QString holder = link ? victim.path() : tmp;
    QVERIFY(QDir().mkpath(holder + s("/base/deeper")));
    for (const QString& name : {s("notes.txt"), s("list.txt"), s("base/Quake"), s("base/deeper/photo.jpg")}) {
        QFile file(holder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8() + " of the user's");
    }
    if (link)
        QVERIFY(QFile::link(victim.path(), tmp));
    const QMap<QString, QByteArray> before = snapshot(holder);

    // The window opened and closed with Esc, then a whole update.
    m_window = openUpdateWindow(f);
    UserInput::key(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_window);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());
    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Quake"), s("Игра")}));

    QCOMPARE(snapshot(holder), before);
    QCOMPARE(QFileInfo(tmp).isSymLink(), link);
    QVERIFY(QFileInfo(tmp).isDir());
    QCOMPARE(runFolders(f), QStringList());
}

void tst_frmUpdate::leftoversOfKilledRunsGo()
{
    m_server->put(listPath(), "Quake\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    MainWindowFixture f(Local);
    const QString data = f.t.context().paths().programFolder;
    // Two runs the program did not live to finish, one with a file of the user's among its own, and
    // a look-alike that is a link to a folder elsewhere.
    QTemporaryDir victim;
    for (const QString& name :
         {s("tmp-update-aaaaaa/list.txt.part"), s("tmp-update-aaaaaa/base/0"), s("tmp-update-aaaaaa/base/1.part"),
          s("tmp-update-bbbbbb/list.txt"), s("tmp-update-bbbbbb/base/7"), s("tmp-update-bbbbbb/base/notes.txt")}) {
        QDir().mkpath(QFileInfo(data + QLatin1Char('/') + name).absolutePath());
        QFile file(data + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    QFile victims(victim.filePath(s("list.txt")));
    QVERIFY(victims.open(QIODevice::WriteOnly));
    victims.write("not ours");
    victims.close();
    QVERIFY(QFile::link(victim.path(), data + s("/tmp-update-cccccc")));

    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());
    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));

    QCOMPARE(runFolders(f), (QStringList{s("tmp-update-bbbbbb"), s("tmp-update-cccccc")}));
    QCOMPARE(snapshot(data + s("/tmp-update-bbbbbb")).keys(),
             (QStringList{data + s("/tmp-update-bbbbbb/base"), data + s("/tmp-update-bbbbbb/base/notes.txt")}));
    QCOMPARE(snapshot(victim.path()).value(victim.filePath(s("list.txt"))), QByteArray("not ours"));
}

void tst_frmUpdate::catalogueCannotTake_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << s("file") << s("доступен только для чтения");
    QTest::newRow("read-only folder") << s("folder") << s("нельзя создавать файлы");
    QTest::newRow("held by another program") << s("held") << s("занят другой программой");
}

void tst_frmUpdate::catalogueCannotTake()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    m_server->put(listPath(), "Quake\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    MainWindowFixture f(Local);
    CatalogueStore& store = f.t.context().catalogue();
    const QString catalogue = f.t.context().paths().catalogue();
    const QString backup = catalogue + s(".bak");
    {
        QFile old(backup);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the last good copy");
    }
    std::unique_ptr<ReadOnlyFile> readOnly;
    std::unique_ptr<RawCatalogue> other;
    if (how == s("file")) {
        store.close();
        readOnly = std::make_unique<ReadOnlyFile>(catalogue);
        if (!readOnly->works())
            QSKIP("files cannot be made read-only here");
        QVERIFY(store.open().ok);
        QVERIFY(store.isReadOnly());
    } else if (how == s("folder")) {
        readOnly = std::make_unique<ReadOnlyFile>(f.t.context().paths().programFolder);
        if (!readOnly->works())
            QSKIP("folders cannot be made read-only here");
    } else {
        other = std::make_unique<RawCatalogue>(catalogue);
        QVERIFY(other->exec(s("BEGIN IMMEDIATE")));
    }
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());

    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().at(0).text.startsWith(s("Каталог нельзя обновить: ")), qPrintable(f.messages().at(0).text));
    QVERIFY2(f.messages().at(0).text.contains(reason), qPrintable(f.messages().at(0).text));
    QCOMPARE(f.messages().at(0).icon, UserDialogs::Icon::Exclamation);
    QCOMPARE(control<QLabel>(m_window, "stat")->text(), s("Ошибка обновления!"));
    QCOMPARE(m_server->requests(), QStringList()); // nothing was fetched
    QCOMPARE(runFolders(f), QStringList());
    if (other)
        QVERIFY(other->exec(s("ROLLBACK")));
    readOnly.reset();
    QFile kept(backup);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the last good copy"));
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
}

void tst_frmUpdate::titlesNeverCollide()
{
    // The temporary name of one download must never be the finished file of another, whichever
    // answers first.
    m_server->put(listPath(), "X\r\nX.part\r\nX.part.part\r\n");
    m_server->put(entryPath("X"), "the text of X\r\n");
    m_server->put(entryPath("X.part"), "the text of X.part\r\n");
    m_server->put(entryPath("X.part.part"), "the text of X.part.part\r\n");
    m_server->setRules(QJsonObject{{s("/vq_upd/Programs/base/X"), QJsonObject{{s("delay"), 0.5}}}});
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());

    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));
    RawCatalogue raw(f.t.context().paths().catalogue());
    QCOMPARE(raw.column(s("SELECT Name || ': ' || Ref FROM Programs WHERE Name LIKE 'X%' ORDER BY Name")),
             (QStringList{s("X: the text of X\r\n"), s("X.part: the text of X.part\r\n"),
                          s("X.part.part: the text of X.part.part\r\n")}));
}

void tst_frmUpdate::listReadAs_data()
{
    QTest::addColumn<QByteArray>("list");
    // Entry files by their names' bytes, with their content.
    QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("files");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("stored");

    const QByteArray newGame = QString(s("Новая игра")).toUtf8();
    const QList<QPair<QByteArray, QByteArray>> utf8Files{{newGame, QString(s("Текст ёлки\r\n")).toUtf8()}};
    const QString whatsNew = s("Читать что нового? (будет выполнен переход на сайт)");
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + newGame + "\r\nDoom\r\n"
                                         << utf8Files
                                         << QStringList{s("Новых записей 1, обновить?"), s("База обновлена!"), whatsNew}
                                         << QStringList{s("Doom"), s("Игра"), s("Новая игра")};
    QTest::newRow("UTF-8 without it") << newGame + "\r\n"
                                      << utf8Files
                                      << QStringList{s("Новых записей 1, обновить?"), s("База обновлена!"), whatsNew}
                                      << QStringList{s("Doom"), s("Игра"), s("Новая игра")};
    QTest::newRow("blanks at the ends and alone")
        << "   \r\n" + cp("Игра ") + "\r\n Doom\r\n" + cp("Тетрис ") + "\r\n" + cp(" Тетрис") + "\r\n"
        << QList<QPair<QByteArray, QByteArray>>{{cp("Тетрис "), "Tetris\r\n"}}
        << QStringList{s("Новых записей 1, обновить?"), s("База обновлена!"),
                       s("Не добавлено записей: 1 (названия, недопустимые как имя файла: 1)."), whatsNew}
        << QStringList{s("Doom"), s("Игра"), s("Тетрис ")};
    const QString refused = s("Новые записи на сервере есть, но ни одну нельзя добавить. Не добавлено записей: ");
    QTest::newRow("every new title refused")
        << "Doom\r\nA\x98"
           "B\r\n" +
               QByteArray(51, 'L') + "\r\n"
        << QList<QPair<QByteArray, QByteArray>>{}
        << QStringList{refused + s("2 (названия длиннее 50 знаков: 1; названия, недопустимые как имя файла: 1).")}
        << QStringList{s("Doom"), s("Игра")};
    QTest::newRow("one line of nearly 16 MiB")
        << QByteArray(16 * 1024 * 1024 - 2, 'L') + "\r\n"
        << QList<QPair<QByteArray, QByteArray>>{} << QStringList{refused + s("1 (названия длиннее 50 знаков: 1).")}
        << QStringList{s("Doom"), s("Игра")};
}

void tst_frmUpdate::listReadAs()
{
    QFETCH(QByteArray, list);
    using Files = QList<QPair<QByteArray, QByteArray>>;
    QFETCH(Files, files);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, stored);
    m_server->put(listPath(), list);
    for (const auto& [name, content] : files)
        m_server->put(entryPath(name), content);
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());

    QCOMPARE(f.t.dialogs().texts(), texts);
    QCOMPARE(f.stored(Table), stored);
    if (list.startsWith("\xEF\xBB\xBF") || list.startsWith(QString(s("Новая")).toUtf8())) {
        RawCatalogue raw(f.t.context().paths().catalogue());
        QCOMPARE(raw.column(s("SELECT Ref FROM Programs WHERE Name = 'Новая игра'")), QStringList{s("Текст ёлки\r\n")});
    }
}

void tst_frmUpdate::entryIsWebPage()
{
    m_server->put(listPath(), "Quake\r\nHeretic\r\nHexen\r\n");
    m_server->put(entryPath("Quake"), "Quake text\r\n");
    m_server->put(entryPath("Hexen"), "<!doctype html><html><body>Not found</body></html>");
    m_server->setRules(
        QJsonObject{{s("/vq_upd/Programs/base/Heretic"), QJsonObject{{s("html"), s("<p>Страница не найдена</p>")}}}});
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    run(f, m_server->base());

    QCOMPARE(f.t.dialogs().texts(),
             (QStringList{s("Новых записей 3, обновить?"), s("База обновлена!"),
                          s("Не добавлено записей: 2 (сервер ответил веб-страницей вместо записи: 2)."),
                          s("Читать что нового? (будет выполнен переход на сайт)")}));
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Quake"), s("Игра")}));
}

void tst_frmUpdate::largeEntriesStayOutOfMemory()
{
    // Twelve entries at the client's cap, Cyrillic (twice the bytes in memory): held at once they
    // would take well over 100 MiB.
    QByteArray list;
    const QByteArray text = QByteArray(4 * 1024 * 1024 - 2, '\xFF') + "\r\n";
    for (int i = 0; i < 12; ++i) {
        const QByteArray title = "Big" + QByteArray::number(i);
        list += title + "\r\n";
        m_server->put(entryPath(title), text);
    }
    m_server->put(listPath(), list);
    MainWindowFixture f(Local);
    f.t.dialogs().answers = {Answer::Yes, Answer::No};
    const bool measured = ProcessMemory::available();
    const qint64 before = ProcessMemory::statusKiB("VmRSS:");
    run(f, m_server->base());
    const qint64 growth = ProcessMemory::peakAbove(before);

    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));
    QCOMPARE(f.stored(Table).size(), 14);
    RawCatalogue raw(f.t.context().paths().catalogue());
    QCOMPARE(raw.column(s("SELECT DISTINCT length(Ref) FROM Programs WHERE Name LIKE 'Big%'")),
             QStringList{QString::number(text.size())});
    if (!measured)
        QSKIP("no trustworthy memory figures here (sanitizers, or no /proc)");
    qInfo("peak resident memory above the start: %lld KiB", growth);
    QVERIFY2(growth < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growth)));
}

QTEST_MAIN(tst_frmUpdate)
#include "tst_frmupdate.moc"
