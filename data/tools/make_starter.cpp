// velquist-make-starter: writes the starter catalogue Velquist.dat from its JSON source at build
// time. The catalogue engine makes the file, so it has exactly the tables of a new catalogue.
#include "catalogue/CatalogueStore.h"
#include "catalogue/Categories.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

int failed(const QString& why)
{
    QTextStream(stderr) << "velquist-make-starter: " << why << Qt::endl;
    return 1;
}

// An entry's text is kept in the source as a list of lines.
bool entryText(const QJsonValue& value, QString& text)
{
    if (!value.isArray())
        return false;
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) {
        if (!line.isString())
            return false;
        lines << line.toString();
    }
    text = lines.join(QLatin1Char('\n'));
    return !text.trimmed().isEmpty();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin found through the application
    if (argc != 3) {
        QTextStream(stderr) << "usage: velquist-make-starter SOURCE.json TARGET.dat" << Qt::endl;
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return failed(source + QStringLiteral(": ") + file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return failed(source + QStringLiteral(": ") + parseError.errorString());

    QVector<std::pair<QString, QVector<std::pair<QString, QString>>>> tables;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!Categories::isTable(it.key()))
            return failed(QStringLiteral("no category has the table %1").arg(it.key()));
        QVector<std::pair<QString, QString>> entries;
        for (const QJsonValue& value : it.value().toArray()) {
            const QJsonObject entry = value.toObject();
            const QString title = entry.value(QStringLiteral("title")).toString();
            QString text;
            if (title.isEmpty() || !entryText(entry.value(QStringLiteral("text")), text))
                return failed(QStringLiteral("%1: an entry without a title or a text").arg(it.key()));
            entries.append({title, text});
        }
        tables.append({it.key(), entries});
    }

    // Made under another name and renamed, so that a failed run leaves no half-made catalogue.
    const QString building = target + QStringLiteral(".new");
    QFile::remove(building);
    const StoreResult created = CatalogueStore::CreateCatalogue(building);
    if (!created.ok)
        return failed(created.error);
    {
        CatalogueStore store(building);
        StoreResult result = store.open();
        for (const auto& [table, entries] : tables) {
            if (result.ok)
                result = store.insertBatch(table, entries);
        }
        store.close();
        if (!result.ok) {
            QFile::remove(building);
            return failed(result.error);
        }
    }
    QFile::remove(target);
    if (!QFile::rename(building, target))
        return failed(QStringLiteral("cannot rename %1 to %2").arg(building, target));
    return 0;
}
