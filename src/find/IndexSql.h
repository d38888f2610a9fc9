#pragma once

// What the find index's files share: SQLite statements and the rowids of the index.

#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace IndexSql {

// Rowids of the index: the category's place in the category table above bit 40, the catalogue's
// rowid below. A rowid beyond that range (only ever set by hand) is left out of the index.
constexpr int CategoryShift = 40;
constexpr qint64 IdMask = (qint64(1) << CategoryShift) - 1;

constexpr int BusyTimeoutMs = 2000;

// The category's place in the category table, or -1.
int categoryIndex(const QString& table);
qint64 indexRowid(int category, qint64 id);
bool indexable(qint64 id);
// The table of an index rowid; empty for a rowid of no category.
QString tableOf(qint64 rowid);
inline qint64 idOf(qint64 rowid)
{
    return rowid & IdMask;
}

QString messageOf(sqlite3* db);
// True for the errors of a file that is not, or no longer, a sound database.
bool isDamage(int code);
// A file name as SQLite takes it: UTF-8 on Windows, the file system's bytes elsewhere.
QByteArray sqliteName(const QString& path);

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_statement; }
    int step() { return sqlite3_step(m_statement); }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    void bind(int at, qint64 value) { sqlite3_bind_int64(m_statement, at, value); }
    void bind(int at, const std::string& text)
    {
        sqlite3_bind_text(m_statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_rc = SQLITE_ERROR;
};

inline bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace IndexSql
