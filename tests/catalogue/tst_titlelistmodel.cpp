#include "catalogue/TitleListModel.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

// What the search must find, title by title: the first position, in list order, whose title's first
// prefix.size() characters equal the prefix when both are lower-cased.
int naiveFirstMatch(const TitleListModel& model, const QString& prefix)
{
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString title = model.title(i);
        if (title.size() >= prefix.size() && title.left(prefix.size()).toLower() == prefix.toLower())
            return i;
    }
    return -1;
}

// Letters that lower-case in awkward ways: Ё beside Е, look-alike Latin and Cyrillic, İ (which lowers
// to two characters), final and plain sigma, ß, letters beyond the 16-bit range that lower (Deseret),
// an emoji, a lone half of a pair, a combining dot, punctuation and a space.
const QStringList& awkwardLetters()
{
    static const QStringList letters = [] {
        QStringList out;
        for (const char32_t letter : U"aAаАеЕёЁ\u0130iIΣσςßẞ .-'1\U00010400\U00010428\U0001F600\u0307")
            out << QString::fromUcs4(&letter, 1);
        out.removeLast(); // the terminating zero
        out << QString(QChar(0xD801));
        return out;
    }();
    return letters;
}

QString randomText(QRandomGenerator& random, const QStringList& letters, int maxLength)
{
    QString text;
    for (int i = 0, length = 1 + random.bounded(maxLength); i < length; ++i)
        text += letters.at(random.bounded(int(letters.size())));
    return text;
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

    // Random catalogues of awkward letters, edited step by step: the search answers as the plain
    // rule, for random prefixes and for prefixes cut from listed titles in another letter case.
    void searchAndMembershipAgreeWithAPlainScanThroughEdits()
    {
        for (const quint32 seed : {7u, 8u, 9u, 10u, 11u}) {
            QRandomGenerator random(seed);
            const QStringList& letters = awkwardLetters();
            QVector<TitleRow> rows;
            for (int i = 0; i < 300; ++i)
                rows.push_back({i + 1, randomText(random, letters, 5)});
            TitleListModel model;
            model.setRows(rows);
            qint64 nextId = 1000;
            for (int step = 0; step < 400; ++step) {
                if (random.bounded(2) == 0 && model.rowCount() > 0)
                    model.removeAt(random.bounded(model.rowCount()));
                else
                    model.insert({nextId++, randomText(random, letters, 5)});
                QString prefix = randomText(random, letters, 3);
                if (random.bounded(2) == 0 && model.rowCount() > 0) {
                    const QString title = model.title(random.bounded(model.rowCount()));
                    prefix = title.left(1 + random.bounded(int(title.size())));
                    prefix = random.bounded(2) ? prefix.toUpper() : prefix.toLower();
                }
                QVERIFY2(model.firstMatch(prefix) == naiveFirstMatch(model, prefix),
                         qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
                const QString probe = randomText(random, letters, 3);
                QCOMPARE(model.contains(probe), naiveContains(model, probe));
            }
            QCOMPARE(model.firstMatch(QString()), model.rowCount() > 0 ? 0 : -1);
        }
    }

    // Each row: the catalogue's titles, what is typed, and the title the search must select (empty
    // for none).
    void firstMatchOnAwkwardTitles_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QStringList yo{QStringLiteral("Ёлка"), QStringLiteral("Ель"), QStringLiteral("еда"),
                             QStringLiteral("Ёж")};
        QTest::newRow("е is not ё") << yo << QStringLiteral("е") << QStringLiteral("еда");
        QTest::newRow("ё is not е") << yo << QStringLiteral("ё") << QStringLiteral("Ёж");
        QTest::newRow("ел skips Ёлка") << yo << QStringLiteral("ел") << QStringLiteral("Ель");
        QTest::newRow("ЁЛ") << yo << QStringLiteral("ЁЛ") << QStringLiteral("Ёлка");
        // In the list é sorts with e, before f; in code order it comes after: the first match in the
        // list is not the first in lower-cased order.
        const QStringList accents{QStringLiteral("xf"), QStringLiteral("Xé"), QStringLiteral("xa")};
        QTest::newRow("list order, not code order") << accents << QStringLiteral("x") << QStringLiteral("xa");
        QTest::newRow("accent kept") << accents << QStringLiteral("XÉ") << QStringLiteral("Xé");
        // Cyrillic а (\u0430) and р (\u0440) look like Latin a and p.
        const QStringList scripts{QStringLiteral("\u0430pple"), QStringLiteral("apple"),
                                  QStringLiteral("\u0410\u0440\u0431\u0443\u0437")};
        QTest::newRow("Latin a") << scripts << QStringLiteral("AP") << QStringLiteral("apple");
        QTest::newRow("Cyrillic а") << scripts << QStringLiteral("\u0430P") << QStringLiteral("\u0430pple");
        QTest::newRow("Cyrillic ар") << scripts << QStringLiteral("\u0430\u0420")
                                     << QStringLiteral("\u0410\u0440\u0431\u0443\u0437");
        QTest::newRow("Latin a, Cyrillic р") << scripts << QStringLiteral("a\u0440") << QString();
        const QStringList marks{QStringLiteral("C++ Builder"), QStringLiteral("C#"), QStringLiteral("C"),
                                QStringLiteral("c--"), QStringLiteral("C 1")};
        QTest::newRow("plus") << marks << QStringLiteral("c+") << QStringLiteral("C++ Builder");
        QTest::newRow("hash") << marks << QStringLiteral("c#") << QStringLiteral("C#");
        QTest::newRow("space") << marks << QStringLiteral("c ") << QStringLiteral("C 1");
        QTest::newRow("one letter, whole title") << marks << QStringLiteral("c") << QStringLiteral("C");
        const QStringList doom{QStringLiteral("Doom II"), QStringLiteral("doom 3"), QStringLiteral("Doom")};
        QTest::newRow("prefix is a whole title") << doom << QStringLiteral("DOOM") << QStringLiteral("Doom");
        QTest::newRow("past the whole title") << doom << QStringLiteral("doom ") << QStringLiteral("doom 3");
        QTest::newRow("longer than any title") << doom << QStringLiteral("doom ii and more") << QString();
        QTest::newRow("empty search") << doom << QString() << QStringLiteral("Doom");
        QTest::newRow("empty catalogue") << QStringList() << QString() << QString();
        const QStringList dotted{QStringLiteral("\u0130stanbul"), QStringLiteral("istanbul"), QStringLiteral("Izmir")};
        QTest::newRow("İ only by İ") << dotted << QStringLiteral("\u0130") << QStringLiteral("\u0130stanbul");
        QTest::newRow("i not by İ") << dotted << QStringLiteral("i") << QStringLiteral("istanbul");
        QTest::newRow("İs") << dotted << QStringLiteral("\u0130S") << QStringLiteral("\u0130stanbul");
        const QStringList greek{QStringLiteral("οδος"), QStringLiteral("ΟΔΟΣ Α")};
        QTest::newRow("capital sigma lowers to σ") << greek << QStringLiteral("οδοσ") << QStringLiteral("ΟΔΟΣ Α");
        QTest::newRow("final sigma is its own") << greek << QStringLiteral("ΟΔΟς") << QStringLiteral("οδος");
        const QStringList sharp{QStringLiteral("Straße")};
        QTest::newRow("ß is not ss") << sharp << QStringLiteral("STRASSE") << QString();
        QTest::newRow("ẞ lowers to ß") << sharp << QStringLiteral("STRAẞE") << QStringLiteral("Straße");
        const QStringList wide{QString::fromUcs4(U"\U00010400 Deseret"), QString::fromUcs4(U"\U0001F600 smile")};
        QTest::newRow("beyond 16 bits, other case")
            << wide << QString::fromUcs4(U"\U00010428 d") << QString::fromUcs4(U"\U00010400 Deseret");
        QTest::newRow("emoji") << wide << QString::fromUcs4(U"\U0001F600") << QString::fromUcs4(U"\U0001F600 smile");
        QTest::newRow("half a pair") << wide << QString(QChar(0xD83D)) << QString::fromUcs4(U"\U0001F600 smile");
    }

    void firstMatchOnAwkwardTitles()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QVector<TitleRow> rows;
        for (const QString& title : titles)
            rows.push_back({rows.size() + 1, title});
        TitleListModel model;
        model.setRows(rows);
        const int found = model.firstMatch(typed);
        QCOMPARE(found, naiveFirstMatch(model, typed));
        QCOMPARE(found < 0 ? QString() : model.title(found), expected);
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
