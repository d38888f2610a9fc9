// How the main window copes with a large category: 100,000 titles in one table.
//
//   bench/run.sh            builds in Release and prints the figures
//   bench/million.sh        a start with a million titles, against sqlite3 and an empty catalogue
//
// Every figure is the median of several runs. LoadDB is compared with the sqlite3 command-line tool
// printing the same titles sorted, measured in the same run on the same file.

#include "BenchServices.h"
#include "BenchSupport.h"
#include "WorstPrefix.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/TitleListModel.h"
#include "find/FindIndex.h"
#include "platform/AppContext.h"
#include "support/Controls.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class SilentDialogs : public UserDialogs {
public:
    Answer message(QWidget*, const QString&, Buttons, Icon, const QString&) override { return Answer::Ok; }
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

QString randomTitle(QRandomGenerator& random)
{
    static const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ    ");
    static const QString cyrillic =
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ    ");
    const QString& alphabet = random.bounded(2) ? latin : cyrillic;
    const int length = 1 + random.bounded(50);
    QString title;
    title.reserve(length);
    for (int i = 0; i < length; ++i)
        title += alphabet.at(random.bounded(int(alphabet.size())));
    return title;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

std::unique_ptr<AppContext> makeContext(const QString& folder)
{
    AppContext::Services services;
    services.dialogs = std::make_unique<SilentDialogs>();
    services.shell = std::make_unique<NoShell>();
    services.programEnd = std::make_unique<NoEnd>();
    services.commonDialogs = std::make_unique<NoCommonDialogs>();
    services.downloader = std::make_unique<Downloader>();
    return std::make_unique<AppContext>(folder, std::move(services));
}

void fill(const QString& catalogue, int count)
{
    CatalogueStore::CreateCatalogue(catalogue);
    CatalogueStore store(catalogue);
    store.open();
    QRandomGenerator random(20091);
    QVector<std::pair<QString, QString>> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.push_back({randomTitle(random), QStringLiteral("Текст записи номер %1").arg(i)});
    const StoreResult done = store.insertBatch(QStringLiteral("Games"), entries);
    if (!done.ok)
        qFatal("could not fill the catalogue: %s", qPrintable(done.error));
}

// Shows the main window on the given category and reports the process's peak memory.
int memoryRun(const QString& folder)
{
    auto context = makeContext(folder);
    context->catalogue().open();
    frmMain window(*context);
    window.Form_Load();
    auto* categories = control<QComboBox>(&window, "Combo1");
    categories->setCurrentIndex(categories->findText(QStringLiteral("Игры")));
    window.show();
    QCoreApplication::processEvents();
    std::printf("%ld\n", peakMemoryKb());
    return 0;
}

// A start as the program makes it: the catalogue opened, the main window loaded on the start
// category and shown, then a clean end. Timed from outside, as a whole process.
int startRun(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    auto context = makeContext(folder);
    if (!context->catalogue().open().ok)
        qFatal("the catalogue did not open");
    frmMain window(*context);
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    std::printf("%d titles shown after %lld ms, peak %.1f MiB, whole check %s\n", window.titles().rowCount(), shownMs,
                peakMemoryKb() / 1024.0, context->catalogue().checkedWhole() ? "yes" : "no");
    context->shutdown();
    return 0;
}

// A catalogue of count entries in the start category, with texts of textBytes, made once: a folder
// that already holds one is left as it is.
int fillRun(const QString& folder, int count, int textBytes)
{
    QDir().mkpath(folder);
    const QString catalogue = folder + QStringLiteral("/Velquist.dat");
    if (QFile::exists(catalogue))
        return 0;
    const QString partial = catalogue + QStringLiteral(".making");
    QFile::remove(partial);
    CatalogueStore::CreateCatalogue(partial);
    {
        CatalogueStore store(partial);
        store.open();
        QRandomGenerator random(20091);
        const QString text = QString(textBytes / 2, QChar(u'т'));
        for (int done = 0; done < count;) {
            QVector<std::pair<QString, QString>> entries;
            for (; done < count && entries.size() < 50000; ++done)
                entries.push_back({realisticTitle(random), text});
            const StoreResult stored = store.insertBatch(QStringLiteral("Programs"), entries);
            if (!stored.ok)
                qFatal("could not fill the catalogue: %s", qPrintable(stored.error));
        }
    }
    QFile::remove(partial + QStringLiteral("-closed"));
    return QFile::rename(partial, catalogue) ? 0 : 1;
}

long memoryOf(const QString& folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), folder});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--memory")
        return memoryRun(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--start")
        return startRun(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && QByteArray(argv[1]) == "--fill")
        return fillRun(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());

    const int count = 100000;
    QTemporaryDir full;
    QTemporaryDir empty;
    fill(full.filePath(QStringLiteral("Velquist.dat")), count);
    CatalogueStore::CreateCatalogue(empty.filePath(QStringLiteral("Velquist.dat")));

    const double sqliteMs = medianMs(7, [&] {
        QProcess sqlite;
        sqlite.setStandardOutputFile(QProcess::nullDevice());
        sqlite.start(QStringLiteral("sqlite3"), {full.filePath(QStringLiteral("Velquist.dat")),
                                                 QStringLiteral("SELECT Name FROM Games ORDER BY Name")});
        if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0)
            qFatal("sqlite3 did not run");
    });

    auto context = makeContext(full.path());
    context->catalogue().open();
    frmMain window(*context);
    window.Form_Load();
    window.show();
    // At the first start the find index is made in the background; the program's usual state is
    // with it made. A switch while it is being made is reported on its own.
    const double loadWhileIndexingMs = medianMs(3, [&] { window.LoadDB(QStringLiteral("Games")); });
    const bool indexing = window.findIndex().state() == FindIndex::State::Building;
    while (window.findIndex().state() == FindIndex::State::Building)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double loadMs = medianMs(7, [&] { window.LoadDB(QStringLiteral("Games")); });

    QVector<TitleRow> rows;
    const double readMs = medianMs(7, [&] {
        rows.clear();
        context->catalogue().titles(QStringLiteral("Games"), rows);
    });
    TitleListModel model;
    const double sortMs = medianMs(7, [&] { model.setRows(rows); });

    TitleListModel& titles = window.titles();
    const QString worst = worstPrefix(titles);
    auto* search = control<QLineEdit>(&window, "txtSearch");
    const double searchWorstMs = medianMs(101, [&] {
        search->blockSignals(true);
        search->setText(worst);
        search->blockSignals(false);
        window.SearchInList();
    });
    const double searchNoneMs = medianMs(101, [&] {
        search->blockSignals(true);
        search->setText(QStringLiteral("жжжжжжжжqqq"));
        search->blockSignals(false);
        window.SearchInList();
    });
    int position = 0;
    const double fetchMs = medianMs(101, [&] {
        window.selectTitle(position);
        position = (position + 7919) % titles.rowCount();
    });
    window.close();

    const long memoryFull = memoryOf(full.path());
    const long memoryEmpty = memoryOf(empty.path());

    std::printf("Main window with %d titles in one category (median of runs)\n", count);
    std::printf("  reference: sqlite3 CLI, titles sorted     %8.2f ms\n", sqliteMs);
    std::printf("  LoadDB (read, sort, fill the list)        %8.2f ms  = %.2fx the reference (goal <= 3x)\n", loadMs,
                loadMs / sqliteMs);
    std::printf("    of which reading the titles              %8.2f ms\n", readMs);
    std::printf("    of which sorting and indexing            %8.2f ms\n", sortMs);
    if (indexing)
        std::printf("  LoadDB while the find index is first made %8.2f ms  = %.2fx the reference\n",
                    loadWhileIndexingMs, loadWhileIndexingMs / sqliteMs);
    std::printf("  keystroke search, worst prefix            %8.3f ms  (goal <= 1 ms)\n", searchWorstMs);
    std::printf("  keystroke search, no match                %8.3f ms  (goal <= 1 ms)\n", searchNoneMs);
    std::printf("  entry fetch (select + show the text)      %8.3f ms  (goal <= 1 ms)\n", fetchMs);
    std::printf("  peak memory, category shown               %8.1f MiB\n", memoryFull / 1024.0);
    std::printf("  peak memory, empty catalogue              %8.1f MiB  (%.2fx)\n", memoryEmpty / 1024.0,
                double(memoryFull) / double(memoryEmpty));
    return 0;
}
