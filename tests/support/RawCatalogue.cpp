#include "support/RawCatalogue.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
int connections = 0;
}

RawCatalogue::RawCatalogue(const QString& path) : m_name(QStringLiteral("raw-catalogue-%1").arg(++connections))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open())
        qWarning() << "cannot open" << path << db.lastError().text();
}

RawCatalogue::~RawCatalogue()
{
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool RawCatalogue::exec(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (query.exec(sql))
        return true;
    qWarning() << sql << query.lastError().text();
    return false;
}

QList<QVariantList> RawCatalogue::rows(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    QList<QVariantList> out;
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return out;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        out << row;
    }
    return out;
}

QStringList RawCatalogue::column(const QString& sql)
{
    QStringList out;
    for (const QVariantList& row : rows(sql))
        out << row.value(0).toString();
    return out;
}
