// The title list with many titles in one category: sorting, and the search as you type with the
// prefix that costs the most.
//
//   build/bench/bench_titles            10,000, 100,000 and 1,000,000 titles
//   build/bench/bench_titles 1000000    one size
//
// The keystroke is measured with the worst prefix (WorstPrefix.h), beside the plain rule (title by
// title from the top, the first that begins with the prefix) on the same titles in the same run.

#include "BenchSupport.h"
#include "WorstPrefix.h"
#include "catalogue/TitleListModel.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int plainFirstMatch(const TitleListModel& model, const QString& prefix)
{
    const QString wanted = prefix.toLower();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString title = model.title(i);
        if (title.size() >= prefix.size() && title.left(prefix.size()).toLower() == wanted)
            return i;
    }
    return -1;
}

void run(int count)
{
    QRandomGenerator random(20091);
    QVector<TitleRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.push_back({i + 1, realisticTitle(random)});
    TitleListModel model;
    const double sortMs = medianMs(3, [&] { model.setRows(rows); });
    QVector<TitleRow> sorted;
    for (int i = 0; i < model.rowCount(); ++i)
        sorted.push_back({model.id(i), model.title(i)});
    TitlePrefixIndex index;
    const double indexMs = medianMs(3, [&] { index.rebuild(sorted); });

    const QString worst = worstPrefix(model);
    const QString none = worst + QStringLiteral("Ъ");
    int found = -1;
    const double worstMs = medianMs(1001, [&] { found = model.firstMatch(worst); });
    if (found != plainFirstMatch(model, worst))
        qFatal("the search and the plain rule disagree on %s", qPrintable(worst));
    const double noneMs = medianMs(1001, [&] { found = model.firstMatch(none); });
    if (found != -1)
        qFatal("a prefix longer than any title matched");
    const double plainMs = medianMs(5, [&] { plainFirstMatch(model, worst); });

    std::printf("%d titles\n", count);
    std::printf("  sort, index (setRows)                   %10.1f ms\n", sortMs);
    std::printf("    of which the search's order            %10.1f ms\n", indexMs);
    std::printf("  keystroke, worst prefix (%d chars)      %10.4f ms  (goal <= 1 ms)\n", int(worst.size()), worstMs);
    std::printf("  keystroke, worst prefix and no match    %10.4f ms\n", noneMs);
    std::printf("  reference: plain rule, worst prefix     %10.4f ms  (%.0fx the search's time)\n", plainMs,
                plainMs / worstMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2) {
        run(QByteArray(argv[1]).toInt());
        return 0;
    }
    for (const int count : {10000, 100000, 1000000})
        run(count);
    return 0;
}
