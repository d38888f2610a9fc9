#pragma once

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

// The median time of runs calls of work, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Titles as a catalogue of this kind holds them: a few common words in Russian and Latin letters,
// so that many titles share long beginnings, at most 50 characters.
inline QString realisticTitle(QRandomGenerator& random)
{
    static const QStringList words = {
        QStringLiteral("Секреты"),   QStringLiteral("Пасхальное"),    QStringLiteral("яйцо"),
        QStringLiteral("в"),         QStringLiteral("игре"),          QStringLiteral("Windows"),
        QStringLiteral("Office"),    QStringLiteral("Excel"),         QStringLiteral("Скрытый"),
        QStringLiteral("уровень"),   QStringLiteral("Doom"),          QStringLiteral("Quake"),
        QStringLiteral("Сообщение"), QStringLiteral("разработчиков"), QStringLiteral("Секретная"),
        QStringLiteral("комната"),   QStringLiteral("Warcraft"),      QStringLiteral("II"),
        QStringLiteral("III"),       QStringLiteral("Секретный"),     QStringLiteral("код"),
        QStringLiteral("Ёлка"),      QStringLiteral("Еда"),
    };
    QString title;
    for (int i = 0, count = 2 + random.bounded(5); i < count; ++i) {
        if (!title.isEmpty())
            title += QLatin1Char(' ');
        title += words.at(random.bounded(int(words.size())));
    }
    title += QLatin1Char(' ') + QString::number(random.bounded(1000));
    return title.left(50);
}
