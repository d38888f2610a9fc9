// The screenshot indication of the main window's list click with a ScreenShots folder of 20,000
// pictures: the lookup must stay under 5 ms per click.
//
//   bench/run.sh            builds in Release and prints the figures
//
// Every figure is the median of several runs.

#include "BenchSupport.h"
#include "platform/FileSystem.h"
#include "screenshots/ScreenshotStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

QString randomTitle(QRandomGenerator& random)
{
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяABCDEFGHАБВГДЕ    ");
    QString title;
    const int length = 3 + random.bounded(30);
    for (int i = 0; i < length; ++i)
        title += alphabet.at(random.bounded(int(alphabet.size())));
    return title.trimmed().isEmpty() ? QStringLiteral("x") : title.trimmed();
}

// An hour back, as for a folder that was not changed just now.
void age(const QString& folder)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 3600, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int Count = 20000;
    QTemporaryDir dir;
    QRandomGenerator random(4242);
    QStringList titles;
    static const char* const exts[] = {"jpg", "gif", "bmp", "png"};
    for (int i = 0; i < Count; ++i) {
        const QString title = randomTitle(random);
        titles << title;
        QFile file(
            dir.filePath(ScreenshotStore::pictureName(title + QString::number(i), QString::fromLatin1(exts[i % 4]))));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the pictures");
    }
    age(dir.path());
    // Half the clicks on titles with pictures, half on titles without.
    QStringList clicks;
    for (int i = 0; i < 1000; ++i)
        clicks << (i % 2 ? titles.at(random.bounded(Count)) : randomTitle(random) + QStringLiteral("#none"));

    std::printf("Screenshot indication with %d pictures in the folder (median of runs)\n", Count);
    const double cold = medianMs(5, [&] {
        ScreenshotStore store(dir.path());
        store.hasPictures(clicks.first());
    });
    std::printf("  reading the folder (main window load)     %8.3f ms\n", cold);

    ScreenshotStore store(dir.path());
    store.hasPictures(clicks.first());
    int found = 0;
    int next = 0;
    const double warm = medianMs(1000, [&] { found += store.hasPictures(clicks.at(next++ % clicks.size())); });
    std::printf("  every further click                       %8.3f ms  (goal < 5 ms; %d of 1000 with pictures)\n", warm,
                found);

    const double manager = medianMs(200, [&] { store.pictures(clicks.at(next++ % clicks.size())); });
    std::printf("  the manager's list of an entry            %8.3f ms\n", manager);

    const double changed = medianMs(5, [&] {
        QFile extra(dir.filePath(QStringLiteral("extra.jpg")));
        extra.open(QIODevice::WriteOnly);
        extra.close();
        QFile::remove(extra.fileName());
        store.hasPictures(clicks.first());
    });
    std::printf("  click after the folder changed (re-read)  %8.3f ms\n", changed);

    next = 0;
    const double scan =
        medianMs(20, [&] { FileExists(dir.path() + QLatin1Char('/') + clicks.at(next++) + QLatin1Char('*')); });
    std::printf("  for comparison: a folder scan per click   %8.3f ms\n", scan);
    return 0;
}
