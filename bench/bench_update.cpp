// The catalogue update against a real web server on loopback: 10,000 new entries of one category
// (titles of 1 to 50 letters, Cyrillic and Latin; texts of 100 bytes to 10 KiB) into a catalogue
// that already holds 100,000 other entries there (texts of 100 bytes to 1 KiB, 60 MB in all).
//
//   bench/run.sh            builds in Release and prints the figures
//
// The whole update (list, membership, downloads, backup, inserts, list refresh), from the press of
// "Обновить базу" to the window's close, is compared with curl fetching the same 10,000 files in
// one process over one reused connection, in the same run. Also the membership check alone and the
// insert alone. Every figure is the median of three runs.

#include "BenchServices.h"
#include "BenchSupport.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "support/Controls.h"
#include "ui/main/frmMain.h"
#include "ui/update/frmUpdate.h"
#include "update/ServerTree.h"
#include "update/UpdateProtocol.h"
#include "widgets/VistaButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

namespace {

class YesDialogs : public UserDialogs {
public:
    Answer message(QWidget*, const QString&, Buttons buttons, Icon, const QString&) override
    {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

std::unique_ptr<AppContext> makeContext(const QString& folder)
{
    AppContext::Services services;
    services.dialogs = std::make_unique<YesDialogs>();
    services.shell = std::make_unique<NoShell>();
    services.programEnd = std::make_unique<NoEnd>();
    services.commonDialogs = std::make_unique<NoCommonDialogs>();
    services.downloader = std::make_unique<Downloader>();
    return std::make_unique<AppContext>(folder, std::move(services));
}

// Distinct titles (letter case ignored) that may travel: no blank at either end.
QStringList titles(QRandomGenerator& random, int count, QSet<QString>& taken)
{
    static const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    static const QString cyrillic =
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ");
    QStringList out;
    while (out.size() < count) {
        const QString& alphabet = random.bounded(2) ? latin : cyrillic;
        const int length = 1 + random.bounded(50);
        QString title;
        for (int i = 0; i < length; ++i)
            title += alphabet.at(random.bounded(int(alphabet.size())));
        title = title.trimmed();
        if (title.isEmpty() || taken.contains(title.toUpper()))
            continue;
        taken.insert(title.toUpper());
        out << title;
    }
    return out;
}

QString text(QRandomGenerator& random, int largest = 10 * 1024)
{
    const int size = 100 + random.bounded(largest - 100);
    QString t(size, QLatin1Char('x'));
    for (int i = 0; i < size; i += 7)
        t[i] = QChar(0x0430 + random.bounded(32));
    return t;
}

void fill(const QString& path, const QStringList& names, QRandomGenerator& random, int largest)
{
    CatalogueStore::CreateCatalogue(path);
    CatalogueStore store(path);
    store.open();
    QVector<std::pair<QString, QString>> rows;
    for (const QString& name : names)
        rows.append({name, text(random, largest)});
    if (!store.insertBatch(QStringLiteral("Games"), rows).ok)
        qFatal("the catalogue could not be filled");
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QRandomGenerator random(11);
    QSet<QString> taken;
    const QStringList local = titles(random, 100000, taken);
    const QStringList fresh = titles(random, 10000, taken);

    QTemporaryDir work;
    const QString localCatalogue = work.filePath(QStringLiteral("local.dat"));
    fill(localCatalogue, local, random, 1024);
    const QString serverCatalogue = work.filePath(QStringLiteral("server.dat"));
    fill(serverCatalogue, fresh, random, 10 * 1024);
    const QString root = work.filePath(QStringLiteral("www"));
    ServerTree::Options publish;
    publish.catalogue = serverCatalogue;
    publish.root = root;
    publish.tables = QStringList{QStringLiteral("Games")};
    if (!ServerTree::publish(publish).ok)
        qFatal("the server tree could not be written");

    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral(VELQUIST_SOURCE_DIR "/tests/support/update_server.py"),
                                             QStringLiteral("--root"), root});
    for (int i = 0; i < 100 && !server.canReadLine(); ++i)
        server.waitForReadyRead(100);
    if (!server.canReadLine())
        qFatal("the web server did not start");
    const QString base =
        QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromLatin1(server.readLine().trimmed().mid(5)));

    // curl: the same 10,000 entry files, one process, one connection reused.
    QFile config(work.filePath(QStringLiteral("curl.txt")));
    config.open(QIODevice::WriteOnly);
    QDir().mkpath(work.filePath(QStringLiteral("curl")));
    for (int i = 0; i < fresh.size(); ++i) {
        config.write("url = \"" + UpdateProtocol::entryAddress(base, QStringLiteral("Games"), fresh[i]).toLatin1() +
                     "\"\noutput = \"" + work.filePath(QStringLiteral("curl/%1").arg(i)).toUtf8() + "\"\n");
    }
    config.close();
    const double curlMs = medianMs(3, [&] {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sS"), QStringLiteral("-f"), QStringLiteral("-K"), config.fileName()});
        if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
            qFatal("curl failed (%d): %s", curl.exitCode(), curl.readAllStandardError().left(500).constData());
    });

    // Membership alone: the server's list against the 100,000 titles shown.
    TitleListModel model;
    QVector<TitleRow> rows;
    for (int i = 0; i < local.size(); ++i)
        rows.append(TitleRow{i + 1, local[i]});
    model.setRows(rows);
    QStringList list = fresh + local.mid(0, 5000); // some the category already has
    int found = 0;
    const double memberMs = medianMs(3, [&] {
        found =
            int(UpdateProtocol::CheckNewItems(list, [&](const QString& t) { return model.contains(t); }).fetch.size());
    });
    if (found != fresh.size())
        qFatal("membership gave %d new titles", found);

    // Inserts alone: the store, then the list.
    QVector<std::pair<QString, QString>> entries;
    for (const QString& t : fresh)
        entries.append({t, text(random)});
    const double storeMs = medianMs(3, [&] {
        QFile::remove(work.filePath(QStringLiteral("insert.dat")));
        QFile::copy(localCatalogue, work.filePath(QStringLiteral("insert.dat")));
        CatalogueStore store(work.filePath(QStringLiteral("insert.dat")));
        store.open();
        QVector<qint64> ids;
        for (qsizetype from = 0; from < entries.size(); from += 2000)
            store.insertBatch(QStringLiteral("Games"), entries.mid(from, 2000), ids);
    });
    const double listOneByOneMs = medianMs(3, [&] {
        TitleListModel copy;
        copy.setRows(rows);
        for (int i = 0; i < fresh.size(); ++i)
            copy.insert(TitleRow{200000 + i, fresh[i]});
    });
    QVector<TitleRow> merged = rows;
    for (int i = 0; i < fresh.size(); ++i)
        merged.append(TitleRow{200000 + i, fresh[i]});
    const double listMs = medianMs(3, [&] {
        TitleListModel copy;
        copy.setRows(merged);
    });

    // The whole update, from the press of the button to the window's close.
    const double updateMs = medianMs(3, [&] {
        QTemporaryDir folder;
        QFile::copy(localCatalogue, folder.filePath(QStringLiteral("Velquist.dat")));
        auto context = makeContext(folder.path());
        context->catalogue().open();
        frmMain window(*context);
        CategoryEntries& entries = window.entries();
        entries.show(QStringLiteral("Games"));
        QPointer<frmUpdate> update =
            frmUpdate::open(*context, &window, entries.titles(), QStringLiteral("Игры"), entries.table());
        QObject::connect(update, &frmUpdate::entriesAdded, &entries, &CategoryEntries::adopt);
        control<QComboBox>(update.data(), "cmbServer")->setEditText(base);
        emit control<VistaButton>(update.data(), "Command1")->Click();
        while (update)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (window.titles().rowCount() != local.size() + fresh.size())
            qFatal("the update gave %d titles", window.titles().rowCount());
    });

    server.kill();
    server.waitForFinished();
    std::filesystem::remove_all(QFile::encodeName(root).toStdString());
    std::printf("Catalogue update of 10,000 new entries into a category of 100,000 (median of 3):\n");
    std::printf("  whole update (list, check, downloads, backup, inserts, list)  %8.0f ms\n", updateMs);
    std::printf("  curl fetching the same 10,000 files over one connection         %8.0f ms\n", curlMs);
    std::printf("  ratio                                                          %8.2f x curl\n", updateMs / curlMs);
    std::printf("  membership check alone (15,000 server titles)                  %8.1f ms\n", memberMs);
    std::printf("  insert alone: catalogue                                         %8.0f ms\n", storeMs);
    std::printf("  insert alone: title list, one re-sort (as the update does)     %8.0f ms\n", listMs);
    std::printf("  insert alone: title list, each into its place in turn          %8.0f ms\n", listOneByOneMs);
    return 0;
}
