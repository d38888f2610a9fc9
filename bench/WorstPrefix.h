#pragma once

#include "catalogue/TitleListModel.h"

#include <QHash>

// The prefix a keystroke costs the most with: the whole of the last title (in list order) of the
// largest group of titles that share their first two letters, in capitals. A search that walks the
// titles sharing the first letters walks that whole group; a binary search compares the full length
// at every step.
inline QString worstPrefix(const TitleListModel& model)
{
    QHash<QString, int> groups;
    QHash<QString, int> last;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString firstTwo = model.title(i).left(2).toLower();
        ++groups[firstTwo];
        last[firstTwo] = i;
    }
    QString largest;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (largest.isEmpty() || it.value() > groups.value(largest))
            largest = it.key();
    }
    return model.title(last.value(largest)).toUpper();
}
