#include "find/FindIndexFile.h"

#include "catalogue/Categories.h"
#include "find/FindTokenizer.h"
#include "find/IndexSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <limits>

using namespace IndexSql;

namespace {

constexpr int ReadStep = 256; // catalogue rows per read while building

QString unwritable(const QString& path, sqlite3* db)
{
    return QStringLiteral("файл %1 не удаётся записать: %2").arg(QDir::toNativeSeparators(path), messageOf(db));
}

// The catalogue, opened for reading only. A catalogue in a folder we cannot write is read as it stands.
sqlite3* openCatalogue(const QString& cataloguePath, QString& error)
{
    const QByteArray uri = QByteArrayLiteral("file:") + QUrl::toPercentEncoding(cataloguePath, "/");
    for (const char* options : {"?mode=ro", "?mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2((uri + options).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            // Another writer's short commit is waited for, never taken for a file we cannot read.
            sqlite3_busy_timeout(db, BusyTimeoutMs);
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK)
            return db;
        error = QStringLiteral("каталог не открывается: ") + messageOf(db);
        const int code = sqlite3_extended_errcode(db) & 0xff;
        sqlite3_close(db);
        // Only a file that cannot be opened for shared reading (a write-ahead log in a folder we
        // cannot write) is read as it stands, without locks; a busy one is not.
        if (code != SQLITE_CANTOPEN && code != SQLITE_READONLY)
            return nullptr;
    }
    return nullptr;
}

// Removes the files of an index; false when one of them stays.
bool removeIndex(const QString& path)
{
    bool removed = true;
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        removed = (QFile::remove(file) || !QFileInfo::exists(file)) && removed;
    return removed;
}

std::string quotedTable(const char* table)
{
    return std::string("\"") + table + "\"";
}

// Writes one catalogue row into the index, or nothing for a row the title list leaves out.
bool insertRow(Statement& insert, Statement& insertTitle, int category, sqlite3_stmt* row)
{
    const qint64 id = sqlite3_column_int64(row, 0);
    if (!indexable(id) || sqlite3_column_type(row, 1) == SQLITE_NULL)
        return true;
    const auto* title = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    const int titleBytes = sqlite3_column_bytes(row, 1);
    insert.reset();
    insert.bind(1, indexRowid(category, id));
    sqlite3_bind_text(insert.get(), 2, title, titleBytes, SQLITE_STATIC);
    sqlite3_bind_text(insert.get(), 3, reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                      sqlite3_column_bytes(row, 2), SQLITE_STATIC);
    if (insert.step() != SQLITE_DONE)
        return false;
    insertTitle.reset();
    insertTitle.bind(1, indexRowid(category, id));
    sqlite3_bind_text(insertTitle.get(), 2, title, titleBytes, SQLITE_STATIC);
    return insertTitle.step() == SQLITE_DONE;
}

constexpr const char* Schema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
    "CREATE VIRTUAL TABLE entries USING fts5(title, body, tokenize='velquist');"
    // Titles count more than texts when results are ranked.
    "INSERT INTO entries(entries, rank) VALUES('rank', 'bm25(4.0, 1.0)');"
    // The titles again, small enough to carry prefix indexes for the first letters typed.
    "CREATE VIRTUAL TABLE titles USING fts5(title, tokenize='velquist', prefix='1 2 3', content='', "
    "columnsize=0);";
} // namespace

FindIndexFile::FindIndexFile(QString indexPath) : m_path(std::move(indexPath))
{
}

FindIndexFile::~FindIndexFile()
{
    close();
}

const char* FindIndexFile::format()
{
    return "velquist-find 2 russian";
}

void FindIndexFile::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool FindIndexFile::fail(const QString& what, QString& error)
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM;
    if (isDamage(code))
        m_damaged = true;
    error = what + QStringLiteral(": ") + messageOf(m_db);
    return false;
}

bool FindIndexFile::open(const std::optional<CatalogueStamp>& expected, QString& why)
{
    close();
    m_damaged = false;
    const QFileInfo file(m_path);
    if (!file.exists()) {
        why = QStringLiteral("указателя для поиска ещё нет");
        return false;
    }
    if (!file.isFile()) {
        why = QStringLiteral("%1 не файл").arg(QDir::toNativeSeparators(m_path));
        m_damaged = true;
        return false;
    }
    if (sqlite3_open_v2(sqliteName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !FindTokenizer::registerOn(m_db)) {
        fail(QStringLiteral("файл %1 не открывается").arg(QDir::toNativeSeparators(m_path)), why);
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    QString format;
    QString stamp;
    {
        Statement meta(m_db, "SELECT key, value FROM meta");
        int rc = meta.ok() ? SQLITE_ROW : SQLITE_ERROR;
        while (meta.ok() && (rc = meta.step()) == SQLITE_ROW) {
            if (meta.text(0) == QLatin1String("format"))
                format = meta.text(1);
            else if (meta.text(0) == QLatin1String("stamp"))
                stamp = meta.text(1);
        }
        if (rc != SQLITE_DONE) {
            fail(QStringLiteral("файл %1 не читается").arg(QDir::toNativeSeparators(m_path)), why);
            m_damaged = true; // an index without its meta table is as good as damaged
            close();
            return false;
        }
    }
    if (format != QLatin1String(FindIndexFile::format())) {
        why = QStringLiteral("файл %1 другого формата (%2)").arg(QDir::toNativeSeparators(m_path), format);
        m_damaged = true;
        close();
        return false;
    }
    if (expected && stamp != expected->toString()) {
        why = QStringLiteral("каталог изменился после того, как был составлен указатель");
        close();
        return false;
    }
    return true;
}

bool FindIndexFile::build(const QString& indexPath, const QString& cataloguePath, const CatalogueStamp& stamp,
                          const Progress& progress, QString& error)
{
    // The old index goes first: whatever happens now, it must never be trusted again. Its log with
    // it, which would otherwise be laid over the new file.
    if (!removeIndex(indexPath)) {
        error = QStringLiteral("файл %1 не удаётся заменить").arg(QDir::toNativeSeparators(indexPath));
        return false;
    }
    const QString temp = indexPath + QStringLiteral(".new");
    for (const QString& leftover : {temp, temp + QStringLiteral("-journal"), temp + QStringLiteral("-wal")})
        QFile::remove(leftover);

    sqlite3* catalogue = openCatalogue(cataloguePath, error);
    if (!catalogue)
        return false;
    sqlite3* index = nullptr;
    bool ok = sqlite3_open_v2(sqliteName(temp).constData(), &index, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              FindTokenizer::registerOn(index) &&
              // A file of our own, not in place until complete: nothing to roll back to.
              exec(index, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;") &&
              exec(index, Schema) && exec(index, "BEGIN");
    if (!ok)
        error = unwritable(temp, index);

    // The tables of the catalogue, in the category table's order; a missing table holds nothing.
    const auto& categories = Categories::all();
    qint64 total = 0;
    for (size_t i = 0; ok && i < categories.size(); ++i) {
        const std::string sql = "SELECT count(*) FROM " + quotedTable(categories[i].tableName);
        Statement count(catalogue, sql.c_str());
        if (count.ok() && count.step() == SQLITE_ROW)
            total += sqlite3_column_int64(count.get(), 0);
    }

    qint64 done = 0;
    bool stopped = false;
    {
        Statement insert(index, "INSERT INTO entries(rowid, title, body) VALUES(?1, ?2, ?3)");
        Statement insertTitle(index, "INSERT INTO titles(rowid, title) VALUES(?1, ?2)");
        ok = ok && insert.ok() && insertTitle.ok();
        for (size_t i = 0; ok && !stopped && i < categories.size(); ++i) {
            const std::string sql = "SELECT rowid, \"Name\", \"Ref\" FROM " + quotedTable(categories[i].tableName) +
                                    " WHERE rowid > ?1 ORDER BY rowid LIMIT " + std::to_string(ReadStep);
            Statement rows(catalogue, sql.c_str());
            if (!rows.ok())
                continue; // no such table
            qint64 after = std::numeric_limits<qint64>::min();
            for (bool more = true; ok && more && !stopped;) {
                // Each step is its own short read, so the catalogue is never held for long.
                rows.reset();
                rows.bind(1, after);
                int rc = 0;
                int read = 0;
                while (ok && (rc = rows.step()) == SQLITE_ROW) {
                    after = sqlite3_column_int64(rows.get(), 0);
                    ok = insertRow(insert, insertTitle, static_cast<int>(i), rows.get());
                    ++read;
                }
                if (!ok) {
                    error = unwritable(temp, index);
                } else if ((rc & 0xff) == SQLITE_BUSY && read == 0) {
                    // A long write holds the file (an update storing thousands of entries): its end
                    // is waited for, step by step, as long as the build is wanted.
                    if (progress && !progress(std::min(done, total), total))
                        stopped = true;
                    continue;
                } else if (rc != SQLITE_DONE) {
                    ok = false;
                    error = QStringLiteral("каталог не читается: ") + messageOf(catalogue);
                }
                more = read == ReadStep;
                done += read;
                if (progress && !progress(std::min(done, total), total))
                    stopped = true;
            }
        }
        if (ok && !stopped) {
            Statement meta(index, "INSERT INTO meta(key, value) VALUES('format', ?1), ('stamp', ?2)");
            meta.bind(1, std::string(format()));
            meta.bind(2, stamp.toString().toStdString());
            ok = meta.ok() && meta.step() == SQLITE_DONE && exec(index, "COMMIT") &&
                 exec(index, "PRAGMA journal_mode=WAL");
            if (!ok)
                error = unwritable(temp, index);
        }
    }
    sqlite3_close_v2(catalogue);
    if (sqlite3_close(index) != SQLITE_OK && ok) {
        ok = false;
        error = unwritable(temp, index);
    }
    if (ok && !stopped) {
        ok = removeIndex(indexPath) && QFile::rename(temp, indexPath);
        if (!ok)
            error = QStringLiteral("файл %1 не удаётся заменить").arg(QDir::toNativeSeparators(indexPath));
    }
    if (!ok || stopped)
        QFile::remove(temp);
    return ok && !stopped;
}

bool FindIndexFile::refresh(const QString& cataloguePath, const QVector<QPair<QString, qint64>>& entries,
                            const CatalogueStamp& stamp, QString& error)
{
    if (!m_db) {
        error = QStringLiteral("указатель не открыт");
        return false;
    }
    sqlite3* catalogue = openCatalogue(cataloguePath, error);
    if (!catalogue)
        return false;
    bool ok = exec(m_db, "BEGIN IMMEDIATE");
    {
        // The titles' table keeps no copy of the text, so a title leaves it by its old words.
        Statement oldTitle(m_db, "SELECT title FROM entries WHERE rowid = ?1");
        Statement dropTitle(m_db, "INSERT INTO titles(titles, rowid, title) VALUES('delete', ?1, ?2)");
        Statement drop(m_db, "DELETE FROM entries WHERE rowid = ?1");
        Statement insert(m_db, "INSERT INTO entries(rowid, title, body) VALUES(?1, ?2, ?3)");
        Statement insertTitle(m_db, "INSERT INTO titles(rowid, title) VALUES(?1, ?2)");
        ok = ok && oldTitle.ok() && dropTitle.ok() && drop.ok() && insert.ok() && insertTitle.ok();
        for (const auto& [table, id] : entries) {
            const int category = categoryIndex(table);
            if (!ok || category < 0 || !indexable(id))
                continue;
            const qint64 rowid = indexRowid(category, id);
            oldTitle.reset();
            oldTitle.bind(1, rowid);
            if (oldTitle.step() == SQLITE_ROW) {
                dropTitle.reset();
                dropTitle.bind(1, rowid);
                sqlite3_bind_value(dropTitle.get(), 2, sqlite3_column_value(oldTitle.get(), 0));
                ok = dropTitle.step() == SQLITE_DONE;
            }
            drop.reset();
            drop.bind(1, rowid);
            ok = ok && drop.step() == SQLITE_DONE;
            const std::string sql = "SELECT rowid, \"Name\", \"Ref\" FROM " +
                                    quotedTable(Categories::all()[static_cast<size_t>(category)].tableName) +
                                    " WHERE rowid = ?1";
            Statement row(catalogue, sql.c_str());
            // Only a row that is not there is gone; a read that fails leaves the index unchanged.
            ok = ok && row.ok();
            if (ok) {
                row.bind(1, id);
                const int rc = row.step();
                if (rc == SQLITE_ROW)
                    ok = insertRow(insert, insertTitle, category, row.get());
                else if (rc != SQLITE_DONE)
                    ok = false;
            }
        }
        Statement meta(m_db, "INSERT OR REPLACE INTO meta(key, value) VALUES('stamp', ?1)");
        meta.bind(1, stamp.toString().toStdString());
        ok = ok && meta.ok() && meta.step() == SQLITE_DONE;
    }
    sqlite3_close_v2(catalogue);
    if (ok && exec(m_db, "COMMIT"))
        return true;
    fail(QStringLiteral("файл %1 не удаётся обновить").arg(QDir::toNativeSeparators(m_path)), error);
    exec(m_db, "ROLLBACK");
    return false;
}
