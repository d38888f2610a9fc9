#include "catalogue/TitleListModel.h"
#include "support/MainWindowFixture.h"
#include "support/RawCatalogue.h"
#include "support/UserInput.h"
#include "update/LoopbackServer.h"
#include "update/UpdateWindowDriver.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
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
    f.t.context().downloader().setLimits({1500, 3, 6});
    m_window = openUpdateWindow(f);
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    typeServer(m_window, server);
    UserInput::click(m_window->Command1);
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
            statWhenAsked = m_window->stat->text();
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
    QCOMPARE(f.w->lblCount->text(), s("Количество записей: 5"));
    QVERIFY(!m_window);
    QVERIFY(!QFileInfo::exists(f.t.context().paths().tmp()));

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
    QCOMPARE(f.w->lblCount->text(), s("Количество записей: 302"));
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
    QCOMPARE(m_window->stat->text(), s("Проверяем наличие обновлений"));
    QVERIFY(m_window->List1.isEmpty());
    QVERIFY(m_window->List2.isEmpty());
    QVERIFY(!QFileInfo::exists(f.t.context().paths().tmp()));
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
    QCOMPARE(m_window->stat->text(), s("Обновлений нет."));
    QVERIFY(QFileInfo::exists(f.t.context().paths().tmp())); // until the window closes
    UserInput::closeWindow(m_window);
    QTRY_VERIFY(!m_window);
    QVERIFY(!QFileInfo::exists(f.t.context().paths().tmp()));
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
    QCOMPARE(m_window->stat->text(), s("Ошибка обновления!"));
    QVERIFY(m_window->Command1->isEnabled());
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
    QCOMPARE(m_window->stat->text(), s("Ошибка обновления!"));
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
    QCOMPARE(f.w->lblCount->text(), s("Количество записей: 2"));
    QVERIFY(!QFileInfo::exists(f.t.context().paths().tmp()));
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
    QCOMPARE(f.w->lblCount->text(), s("Количество записей: 3"));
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
    UserInput::click(m_window->Command1);

    // The window answers while the stalled file holds the download.
    QTRY_VERIFY(m_window->stat->text().startsWith(s("Загружаю ")));
    QVERIFY(m_window->busy());
    QVERIFY(m_window->prgDownload->isVisible());
    UserInput::key(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_window);

    QCOMPARE(f.t.dialogs().texts(), QStringList{s("Новых записей 2, обновить?")});
    QCOMPARE(f.stored(Table), (QStringList{s("Doom"), s("Игра")}));
    QCOMPARE(f.listed(), (QStringList{s("Doom"), s("Игра")}));
    QVERIFY(!QFileInfo::exists(f.t.context().paths().tmp()));
}

QTEST_MAIN(tst_frmUpdate)
#include "tst_frmupdate.moc"
