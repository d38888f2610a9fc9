#include "catalogue/TitleListModel.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

// What the search must find: the first position, in list order, whose title begins with prefix
// when both are lower-cased.
int naiveFirstMatch(const TitleListModel& model, const QString& prefix)
{
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.title(i).toLower().startsWith(prefix.toLower()))
            return i;
    }
    return -1;
}

// What the membership test must answer: any title equal to text when both are upper-cased.
bool naiveContains(const TitleListModel& model, const QString& text)
{
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.title(i).toUpper() == text.toUpper())
            return true;
    }
    return false;
}

} // namespace

class tst_TitleListModel : public QObject {
    Q_OBJECT
private slots:
    void sortsIgnoringLetterCaseAndKeepsTwins()
    {
        TitleListModel model;
        model.setRows({{1, QStringLiteral("banana")},
                       {2, QStringLiteral("Ёж")},
                       {3, QStringLiteral("Apple")},
                       {4, QStringLiteral("ель")},
                       {5, QStringLiteral("apple")},
                       {6, QStringLiteral("Яблоко")},
                       {7, QStringLiteral("ЕЛЬ")}});
        QCOMPARE(model.titles(), (QStringList{QStringLiteral("Apple"), QStringLiteral("apple"),
                                              QStringLiteral("banana"), QStringLiteral("Ёж"), QStringLiteral("ель"),
                                              QStringLiteral("ЕЛЬ"), QStringLiteral("Яблоко")}));
        // Ё sorts with Е, as in a Russian dictionary.
        // Titles equal but for letter case keep the order of their rows; each item keeps its own row.
        QCOMPARE(model.id(0), qint64(3));
        QCOMPARE(model.id(1), qint64(5));
    }

    // Inserting and removing keeps the search index in step with the list.
    void searchAndMembershipAgreeWithAPlainScanThroughEdits()
    {
        QRandomGenerator random(7);
        const QString letters = QStringLiteral("aAbBвВгГ ё'");
        const auto randomText = [&](int maxLength) {
            QString text;
            const int length = 1 + random.bounded(maxLength);
            for (int i = 0; i < length; ++i)
                text += letters.at(random.bounded(int(letters.size())));
            return text;
        };
        QVector<TitleRow> rows;
        for (int i = 0; i < 300; ++i)
            rows.push_back({i + 1, randomText(5)});
        TitleListModel model;
        model.setRows(rows);
        qint64 nextId = 1000;
        for (int step = 0; step < 400; ++step) {
            if (random.bounded(2) == 0 && model.rowCount() > 0)
                model.removeAt(random.bounded(model.rowCount()));
            else
                model.insert({nextId++, randomText(5)});
            const QString prefix = randomText(3);
            QCOMPARE(model.firstMatch(prefix), naiveFirstMatch(model, prefix));
            const QString probe = randomText(3);
            QCOMPARE(model.contains(probe), naiveContains(model, probe));
        }
        QCOMPARE(model.firstMatch(QString()), model.rowCount() > 0 ? 0 : -1);
    }

    // A large list is sorted on several threads; the result must be the collation order all the same.
    void largeListIsInCollationOrder()
    {
        QRandomGenerator random(11);
        const QString letters = QStringLiteral("aAbBzZвВгГяЯёЁ 1");
        QVector<TitleRow> rows;
        for (int i = 0; i < 20000; ++i) {
            QString title;
            for (int j = 0, n = 1 + random.bounded(6); j < n; ++j)
                title += letters.at(random.bounded(int(letters.size())));
            rows.push_back({i + 1, title});
        }
        TitleListModel model;
        model.setRows(rows);
        QCOMPARE(model.rowCount(), rows.size());
        QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int i = 1; i < model.rowCount(); ++i) {
            const int order = collator.compare(model.title(i - 1), model.title(i));
            QVERIFY2(order < 0 || (order == 0 && model.id(i - 1) < model.id(i)), qPrintable(QString::number(i)));
        }
        for (const QString& prefix :
             {QStringLiteral("я"), QStringLiteral("Za"), QStringLiteral("ё1"), QStringLiteral("q")})
            QCOMPARE(model.firstMatch(prefix), naiveFirstMatch(model, prefix));
    }

    void insertTakesTheSortedPlace()
    {
        TitleListModel model;
        model.setRows({{1, QStringLiteral("Альфа")}, {2, QStringLiteral("Гамма")}});
        QCOMPARE(model.insert({3, QStringLiteral("бета")}), 1);
        QCOMPARE(model.firstMatch(QStringLiteral("БЕ")), 1);
        QCOMPARE(model.firstMatch(QStringLiteral("г")), 2);
        model.removeAt(0);
        QCOMPARE(model.firstMatch(QStringLiteral("г")), 1);
        QCOMPARE(model.firstMatch(QStringLiteral("а")), -1);
    }
};

QTEST_GUILESS_MAIN(tst_TitleListModel)
#include "tst_titlelistmodel.moc"
