#include "find/IndexSql.h"

#include "catalogue/Categories.h"

#include <QFile>

namespace IndexSql {

int categoryIndex(const QString& table)
{
    const auto& all = Categories::all();
    for (size_t i = 0; i < all.size(); ++i) {
        if (table == QLatin1String(all[i].tableName))
            return static_cast<int>(i);
    }
    return -1;
}

qint64 indexRowid(int category, qint64 id)
{
    return (qint64(category + 1) << CategoryShift) | id;
}

bool indexable(qint64 id)
{
    return id >= 0 && id <= IdMask;
}

QString messageOf(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("недостаточно памяти");
}

bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

QByteArray sqliteName(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString tableOf(qint64 rowid)
{
    const auto& all = Categories::all();
    const qint64 category = (rowid >> CategoryShift) - 1;
    return category >= 0 && category < static_cast<qint64>(all.size())
               ? QLatin1String(all[static_cast<size_t>(category)].tableName)
               : QString();
}

} // namespace IndexSql
