#include "catalogue/CatalogueStore.h"
#include "support/Controls.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowFixture.h"
#include "support/RawCatalogue.h"
#include "support/UserInput.h"
#include "ui/update/UpdateWindowDriver.h"
#include "update/ServerTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

// A catalogue published with the publishing tool's code, served from a real web server on loopback,
// and fetched by the update window into an empty category: every entry that can travel arrives as
// it was, with the CR LF the entry file adds.

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using Rows = QList<QPair<QString, QString>>;

const Rows Publishable = {
    {s("Quake"), s("~ и \"god\"")},
    {s("Сапёр (Windows XP)"), s("Нажмите xyzzy, затем Shift+Enter.\r\nПиксель в углу станет белым.")},
    {s("Ёж"), s("№ 1 — «кавычки» и тире")},
    {s("a+b&c=d#e%f ~.-_"), s("знаки адреса")},
    {s("Пустой"), QString()},
    {s("  пробелы по краям  "), s("текст")},
    {s("Long "), QString(20000, QLatin1Char('x'))},
};
const Rows Unpublishable = {
    {s("a/b"), s("косая черта")},
    {s("日本"), s("не та кодировка")},
    {s("Текст"), s("日本")},
    {s("QUAKE"), s("двойник по регистру")},
    {QString(51, QLatin1Char('L')), s("длинное")},
};

Rows sorted(Rows rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class tst_RoundTrip : public QObject {
    Q_OBJECT

private slots:
    void publishServeUpdate();
    void republishKeepsTheRest();
};

void tst_RoundTrip::publishServeUpdate()
{
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVERIFY(CatalogueStore::CreateCatalogue(catalogue).ok);
    {
        CatalogueStore store(catalogue);
        QVERIFY(store.open().ok);
        QVERIFY(store.insertBatch(QStringLiteral("Programs"), Publishable + Unpublishable.mid(0, 4)).ok);
        RawCatalogue raw(catalogue); // the 51-letter title comes from another program
        QVERIFY(raw.exec(
            QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES ('%1', 'x')").arg(Unpublishable[4].first)));
    }

    LoopbackServer server;
    QVERIFY(server.running());
    ServerTree::Options options;
    options.catalogue = catalogue;
    options.root = server.root();
    options.tables = QStringList{QStringLiteral("Programs")};
    QStringList warnings;
    options.warn = [&](const QString& w) { warnings << w; };
    const ServerTree::Report report = ServerTree::publish(options);
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(report.published, Publishable.size());
    QCOMPARE(report.leftOut, Unpublishable.size());
    QCOMPARE(warnings.size(), Unpublishable.size());
    for (const auto& [title, text] : Unpublishable)
        QVERIFY2(warnings.filter(title).size() == 1, qPrintable(title));

    MainWindowFixture f;
    f.t.dialogs().answers = {UserDialogs::Answer::Yes, UserDialogs::Answer::No};
    QPointer<frmUpdate> window = openUpdateWindow(f);
    typeServer(window, server.base() + s("/"));
    UserInput::click(control<VistaButton>(window, "Command1"));
    QVERIFY(settled(window));

    QCOMPARE(f.t.dialogs().texts().value(0), s("Новых записей %1, обновить?").arg(Publishable.size()));
    QCOMPARE(f.t.dialogs().texts().value(1), s("База обновлена!"));
    RawCatalogue raw(f.t.context().paths().catalogue());
    Rows arrived;
    for (const QVariantList& row : raw.rows(QStringLiteral("SELECT Name, Ref FROM Programs")))
        arrived.append({row.at(0).toString(), row.at(1).toString()});
    Rows expected;
    for (const auto& [title, text] : Publishable)
        expected.append({title, text + QStringLiteral("\r\n")});
    QCOMPARE(sorted(arrived), sorted(expected));
}

void tst_RoundTrip::republishKeepsTheRest()
{
    QTemporaryDir source;
    const QString catalogue = source.filePath(QStringLiteral("Velquist.dat"));
    QVERIFY(CatalogueStore::CreateCatalogue(catalogue).ok);
    {
        CatalogueStore store(catalogue);
        QVERIFY(store.open().ok);
        QVERIFY(store.add(QStringLiteral("Games"), s("Doom"), s("iddqd")).ok);
        QVERIFY(store.add(QStringLiteral("Movie"), s("Матрица"), s("кролик")).ok);
    }
    QTemporaryDir root;
    // Its Windows-1251 names are beyond QTemporaryDir's own removal.
    const auto removeRoot =
        qScopeGuard([&] { std::filesystem::remove_all(QFile::encodeName(root.path()).toStdString()); });
    const QString archive = source.filePath(QStringLiteral("new.rar"));
    QFile file(archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("archive bytes");
    file.close();

    ServerTree::Options all;
    all.catalogue = catalogue;
    all.root = root.path();
    all.version = true;
    all.intVer = 2;
    all.txtVer = s("5.1 бета");
    all.archive = archive;
    QVERIFY(ServerTree::publish(all).ok);

    // Games alone again, after the catalogue changed: Movie and the version stay as published.
    {
        CatalogueStore store(catalogue);
        QVERIFY(store.open().ok);
        QVERIFY(store.add(QStringLiteral("Games"), s("Heretic"), s("quicken")).ok);
        QVERIFY(store.add(QStringLiteral("Movie"), s("Другое"), s("не опубликовано")).ok);
    }
    ServerTree::Options games;
    games.catalogue = catalogue;
    games.root = root.path();
    games.tables = QStringList{QStringLiteral("Games")};
    QVERIFY(ServerTree::publish(games).ok);

    const auto bytes = [&](const QString& path) {
        QFile f(root.filePath(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(bytes(QStringLiteral("vq_upd/Games/spisok.txt")), QByteArray("Doom\r\nHeretic\r\n"));
    QCOMPARE(bytes(QStringLiteral("vq_upd/Games/base/Heretic")), QByteArray("quicken\r\n"));
    QCOMPARE(bytes(QStringLiteral("vq_upd/Movie/spisok.txt")), QByteArray("\xCC\xE0\xF2\xF0\xE8\xF6\xE0\r\n"));
    QCOMPARE(bytes(QStringLiteral("vq_upd/Other/spisok.txt")), QByteArray());
    QCOMPARE(bytes(QStringLiteral("vq_upd/update.rar")), QByteArray("archive bytes"));
    QCOMPARE(bytes(QStringLiteral("vq_upd/ProgVer.ini")),
             QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1 \xE1\xE5\xF2\xE0\r\nSha256=") +
                 QCryptographicHash::hash("archive bytes", QCryptographicHash::Sha256).toHex() + "\r\n");
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("vq_upd")});
}

QTEST_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
