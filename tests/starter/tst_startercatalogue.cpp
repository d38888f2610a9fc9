// The starter catalogue's source, data/starter/catalogue.json, and what the build made of it: the
// catalogue file, its pictures and its published tree.
#include "catalogue/CatalogueStore.h"
#include "catalogue/Categories.h"
#include "settings/Cp1251.h"
#include "support/RawCatalogue.h"
#include "update/UpdateProtocol.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

struct Entry {
    QString table;
    QString title;
    QString text;
    QString source;
    QString picture;
};

const QSet<QString> Fields{QStringLiteral("title"), QStringLiteral("text"), QStringLiteral("source"),
                           QStringLiteral("picture")};

// Reads the source on its own terms, strictly: any key or value of another shape is a fault.
QVector<Entry> readSource(QString& fault)
{
    QFile file(QStringLiteral(VELQUIST_STARTER_SOURCE));
    if (!file.open(QIODevice::ReadOnly)) {
        fault = file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        fault = error.errorString();
        return {};
    }
    QVector<Entry> entries;
    const QJsonObject root = document.object();
    for (auto table = root.begin(); table != root.end(); ++table) {
        if (!table.value().isArray()) {
            fault = table.key() + QStringLiteral(": not a list of entries");
            return {};
        }
        for (const QJsonValue& value : table.value().toArray()) {
            const QJsonObject object = value.toObject();
            Entry entry{table.key(), object.value(QStringLiteral("title")).toString(), QString(),
                        object.value(QStringLiteral("source")).toString(),
                        object.value(QStringLiteral("picture")).toString()};
            QStringList lines;
            for (const QJsonValue& line : object.value(QStringLiteral("text")).toArray()) {
                if (!line.isString() || line.toString().trimmed().isEmpty()) {
                    fault = table.key() + QStringLiteral("/") + entry.title + QStringLiteral(": an empty line");
                    return {};
                }
                lines << line.toString();
            }
            entry.text = lines.join(QLatin1Char('\n'));
            const QStringList keys = object.keys();
            for (const QString& key : keys) {
                if (!Fields.contains(key)) {
                    fault = table.key() + QStringLiteral("/") + entry.title + QStringLiteral(": unknown field ") + key;
                    return {};
                }
            }
            entries << entry;
        }
    }
    return entries;
}

QString starterFile(const QString& name)
{
    return QStringLiteral(VELQUIST_STARTER_DIR) + QLatin1Char('/') + name;
}

} // namespace

class tst_StarterCatalogue : public QObject {
    Q_OBJECT

    QVector<Entry> m_entries;

private slots:
    void initTestCase()
    {
        QString fault;
        m_entries = readSource(fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void everyCategoryHasEntries()
    {
        QHash<QString, int> counts;
        for (const Entry& entry : m_entries) {
            QVERIFY2(Categories::isTable(entry.table), qPrintable(entry.table));
            ++counts[entry.table];
        }
        for (const Category& category : Categories::all())
            QVERIFY2(counts.value(category.table()) >= 5, qPrintable(category.display()));
        QVERIFY(m_entries.size() >= 60);
    }

    void entryCanTravel_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_entries.size(); ++i)
            QTest::newRow(qPrintable(m_entries.at(i).table + QLatin1Char('/') + m_entries.at(i).title)) << i;
    }

    // Every entry must be one the program can store and the update can carry: a title within the
    // catalogue's 50 characters that can name a file, texts in Windows-1251, and a source noted.
    void entryCanTravel()
    {
        QFETCH(int, index);
        const Entry& entry = m_entries.at(index);
        QVERIFY(!entry.title.isEmpty());
        QCOMPARE(entry.title, entry.title.trimmed());
        QVERIFY(entry.title.size() <= CatalogueStore::MaxTitleLength);
        QCOMPARE(UpdateProtocol::checkTitle(entry.title), UpdateProtocol::TitleFault::None);
        QVERIFY(!entry.text.trimmed().isEmpty());
        QVERIFY(Cp1251::canEncode(entry.title));
        QVERIFY(Cp1251::canEncode(entry.text));
        QVERIFY(!entry.source.trimmed().isEmpty());
    }

    void titlesAreUniquePerCategoryIgnoringCase()
    {
        QSet<QString> folded, upper; // Qt's case folding, and the key the title list compares by
        for (const Entry& entry : m_entries) {
            const QString table = entry.table + QLatin1Char('/');
            QVERIFY2(!folded.contains(table + entry.title.toCaseFolded()), qPrintable(entry.title));
            QVERIFY2(!upper.contains(table + entry.title.toUpper()), qPrintable(entry.title));
            folded.insert(table + entry.title.toCaseFolded());
            upper.insert(table + entry.title.toUpper());
        }
    }

    // The built catalogue holds exactly the source's entries in exactly the nine tables.
    void builtCatalogueHoldsTheSource()
    {
        RawCatalogue raw(starterFile(QStringLiteral("Velquist.dat")));
        QStringList tables = raw.column(QStringLiteral("SELECT name FROM sqlite_master"));
        QStringList expected;
        for (const Category& category : Categories::all())
            expected << category.table();
        tables.sort();
        expected.sort();
        QCOMPARE(tables, expected);
        for (const Category& category : Categories::all()) {
            QStringList stored;
            for (const QVariantList& row :
                 raw.rows(QStringLiteral("SELECT Name, Ref FROM \"%1\"").arg(category.table())))
                stored << row.at(0).toString() + QLatin1Char('\t') + row.at(1).toString();
            QStringList source;
            for (const Entry& entry : m_entries) {
                if (entry.table == category.table())
                    source << entry.title + QLatin1Char('\t') + entry.text;
            }
            stored.sort();
            source.sort();
            QCOMPARE(stored, source);
        }
    }

    // A picture belongs to the entry it names alone: the program shows an entry every picture whose
    // name begins with its title, so no other title may begin a picture's name.
    void picturesBelongToTheirEntries()
    {
        QStringList expected;
        for (const Entry& entry : m_entries) {
            if (!entry.picture.isEmpty())
                expected << entry.title + QStringLiteral(".png");
        }
        QVERIFY(!expected.isEmpty());
        const QDir folder(starterFile(QStringLiteral("ScreenShots")));
        QStringList drawn = folder.entryList(QDir::Files);
        drawn.sort();
        expected.sort();
        QCOMPARE(drawn, expected);
        for (const QString& name : drawn) {
            QVERIFY2(!QImage(folder.filePath(name)).isNull(), qPrintable(name));
            for (const Entry& entry : m_entries) {
                const bool owner = entry.title + QStringLiteral(".png") == name;
                QVERIFY2(owner || !name.toCaseFolded().startsWith(entry.title.toCaseFolded()),
                         qPrintable(entry.title + QStringLiteral(" would show ") + name));
            }
        }
    }

    // The published tree lists every title of each category, so the update can fetch them all.
    void publishedTreeListsEveryTitle()
    {
        for (const Category& category : Categories::all()) {
            QFile list(QStringLiteral(VELQUIST_STARTER_SERVER "/vq_upd/%1/spisok.txt").arg(category.table()));
            QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
            QStringList listed = UpdateProtocol::ToSpiskok(list.readAll());
            QStringList titles;
            for (const Entry& entry : m_entries) {
                if (entry.table == category.table())
                    titles << entry.title;
            }
            listed.sort();
            titles.sort();
            QCOMPARE(listed, titles);
        }
    }
};

QTEST_GUILESS_MAIN(tst_StarterCatalogue)
#include "tst_startercatalogue.moc"
