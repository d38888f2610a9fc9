#include "catalogue/Categories.h"

#include <QSet>
#include <QTest>

class tst_Categories : public QObject {
    Q_OBJECT

private slots:
    void displayOrderIsAlphabetical()
    {
        const auto& all = Categories::all();
        for (size_t i = 1; i < all.size(); ++i)
            QVERIFY2(all[i - 1].display() < all[i].display(), qPrintable(all[i].display()));
    }

    void creationOrderHoldsEveryTableOnce()
    {
        QSet<QString> created;
        for (const char* name : Categories::creationOrder())
            created.insert(QLatin1String(name));
        QSet<QString> tables;
        for (const Category& category : Categories::all())
            tables.insert(category.table());
        QCOMPARE(created, tables);
        QCOMPARE(created.size(), 9);
    }

    void lookupsAgree()
    {
        for (const Category& category : Categories::all()) {
            QCOMPARE(Categories::byDisplayName(category.display()), &category);
            QCOMPARE(Categories::byTable(category.table()), &category);
        }
        QCOMPARE(Categories::startCategory().table(), QStringLiteral("Programs"));
        QCOMPARE(Categories::startCategory().display(), QStringLiteral("Программы"));
        QCOMPARE(Categories::byTable(QStringLiteral("Programs"))->menuItem(), QStringLiteral("mnuSoft"));
    }

    // Table names go into SQL, so anything but the nine names exactly as written is refused.
    void strangersAreNotTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other case") << QStringLiteral("programs");
        QTest::newRow("padded") << QStringLiteral("Programs ");
        QTest::newRow("injection") << QStringLiteral("Programs\"; DROP TABLE \"Games");
        QTest::newRow("system table") << QStringLiteral("sqlite_master");
        QTest::newRow("display name") << QStringLiteral("Программы");
        QTest::newRow("empty") << QString();
    }

    void strangersAreNotTables()
    {
        QFETCH(QString, name);
        QVERIFY(!Categories::isTable(name));
        QCOMPARE(Categories::byTable(name), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_Categories)
#include "tst_categories.moc"
