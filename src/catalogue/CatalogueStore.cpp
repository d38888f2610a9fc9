#include "catalogue/CatalogueStore.h"

#include "catalogue/Categories.h"
#include "catalogue/CleanClose.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <atomic>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Long enough to ride out another program's short write, short enough not to look like a hang.
constexpr int BusyTimeoutMs = 1500;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("velquist-catalogue-%1").arg(++counter);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Only ever called with a name that passed Categories::isTable.
QString quoted(const QString& table)
{
    return QLatin1Char('"') + table + QLatin1Char('"');
}

// A null QString is bound as SQL NULL, and a row with a NULL title would vanish from the list.
QString nonNull(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.driverText() : text;
}

bool isBusy(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // extended codes carry the primary code below
    return ok && (code == SqliteBusy || code == SqliteLocked);
}

StoreResult busyFailure(const QString& path)
{
    return StoreResult::failure(
        QStringLiteral("Файл каталога %1 занят другой программой. Закройте её и повторите попытку.").arg(shown(path)));
}

StoreResult notCatalogue(const QString& path, const QString& detail)
{
    return StoreResult::failure(
        QStringLiteral("Файл каталога %1 повреждён или не является каталогом: %2").arg(shown(path), detail));
}

StoreResult sqlFailure(const QString& path, const QSqlError& error)
{
    if (isBusy(error))
        return busyFailure(path);
    return StoreResult::failure(
        QStringLiteral("Ошибка при работе с файлом каталога %1: %2").arg(shown(path), errorText(error)));
}

StoreResult entryGone()
{
    return StoreResult::failure(QStringLiteral("Запись больше не существует: её удалили или перенесли."));
}

StoreResult checkTable(const QString& table)
{
    if (Categories::isTable(table))
        return StoreResult::success();
    return StoreResult::failure(QStringLiteral("Неизвестный раздел каталога: «%1».").arg(table));
}

StoreResult checkTitle(const QString& title)
{
    if (title.size() <= CatalogueStore::MaxTitleLength)
        return StoreResult::success();
    return StoreResult::failure(QStringLiteral("Название записи длиннее %1 символов (%2): запись не сохранена.")
                                    .arg(CatalogueStore::MaxTitleLength)
                                    .arg(title.size()));
}

QString createTableStatement(const QString& table)
{
    return QStringLiteral("CREATE TABLE %1 (\"Name\" VARCHAR(50), \"Ref\" TEXT)").arg(quoted(table));
}

// Puts a finished file in place of another in one step, so that there is never a moment without one.
bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    QFile::remove(to);
    return QFile::rename(from, to);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

QSqlDatabase connectionOf(const QString& name)
{
    return QSqlDatabase::database(name, false);
}

// SQLite's own handle of a connection, for what Qt's driver does not offer; nullptr when closed.
sqlite3* handleOf(const QString& name)
{
    const QVariant handle = connectionOf(name).driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(handle.constData())
               : nullptr;
}

// Prepares a statement; a failure here (say, a table gone behind our back) must be reported as itself,
// not as the later "parameter count mismatch" of executing a statement that was never prepared.
bool prepare(QSqlQuery& query, const QString& statement, const QString& path, StoreResult& result)
{
    if (query.prepare(statement))
        return true;
    result = sqlFailure(path, query.lastError());
    return false;
}

// Runs a statement and reports the failure, if any, in the store's words.
bool run(QSqlQuery& query, const QString& path, StoreResult& result)
{
    if (query.exec())
        return true;
    result = sqlFailure(path, query.lastError());
    return false;
}

bool runBound(QSqlQuery& query, const QString& statement, const QVariantList& values, const QString& path,
              StoreResult& result)
{
    if (!prepare(query, statement, path, result))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return run(query, path, result);
}

bool runText(QSqlQuery& query, const QString& statement, const QString& path, StoreResult& result)
{
    if (query.exec(statement))
        return true;
    result = sqlFailure(path, query.lastError());
    return false;
}

// Ends a transaction begun by the caller: commits when everything went well, rolls back otherwise.
StoreResult finish(QSqlDatabase& db, const QString& path, StoreResult result)
{
    QSqlQuery query(db);
    if (result.ok && query.exec(QStringLiteral("COMMIT")))
        return result;
    if (result.ok)
        result = sqlFailure(path, query.lastError());
    query.exec(QStringLiteral("ROLLBACK"));
    return result;
}

// Tells the store's watcher of one write: before it, and after it whatever its outcome.
class WriteNotice {
public:
    WriteNotice(CatalogueWatcher* watcher, QString table) : m_watcher(watcher), m_table(std::move(table))
    {
        if (m_watcher)
            m_watcher->catalogueAboutToChange();
    }
    ~WriteNotice()
    {
        if (m_watcher)
            m_watcher->catalogueChanged(m_table, m_ids);
    }
    WriteNotice(const WriteNotice&) = delete;
    WriteNotice& operator=(const WriteNotice&) = delete;

    void touched(qint64 id) { m_ids.append(id); }
    void touched(const QVector<qint64>& ids) { m_ids += ids; }

private:
    CatalogueWatcher* m_watcher;
    QString m_table;
    QVector<qint64> m_ids;
};

} // namespace

CatalogueStore::CatalogueStore(QString path) : m_path(std::move(path)), m_connection(nextConnectionName())
{
}

CatalogueStore::~CatalogueStore()
{
    close();
}

StoreResult CatalogueStore::CreateCatalogue(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        return StoreResult::failure(
            QStringLiteral("Файл каталога %1 уже существует: новый каталог не создан.").arg(shown(path)));
    }
    const auto failure = [&path](const QString& problem) {
        return StoreResult::failure(
            QStringLiteral("Не удалось создать файл каталога %1: %2").arg(shown(path), problem));
    };

    // Built under a temporary name and renamed when complete, so that neither a failure nor a crash leaves
    // a half-made file under the real name (start-up would then refuse it instead of making a new one).
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    {
        QFile file(temp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failure(file.errorString());
    }

    QString problem;
    const QString connection = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp);
        if (!db.open()) {
            problem = errorText(db.lastError());
        } else {
            QSqlQuery query(db);
            bool ok = query.exec(QStringLiteral("BEGIN"));
            for (const char* name : Categories::creationOrder()) {
                if (ok)
                    ok = query.exec(createTableStatement(QLatin1String(name)));
            }
            if (ok)
                ok = query.exec(QStringLiteral("COMMIT"));
            if (!ok)
                problem = errorText(query.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    if (problem.isEmpty()) {
        QFile file(temp);
        if (file.rename(path)) // refuses to replace a file that appeared meanwhile
            return StoreResult::success();
        problem = file.errorString();
    }
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    return failure(problem);
}

StoreResult CatalogueStore::open()
{
    close();

    const QFileInfo info(m_path);
    if (!info.exists())
        return StoreResult::failure(QStringLiteral("Файл каталога %1 не найден.").arg(shown(m_path)));
    if (!info.isFile())
        return notCatalogue(m_path, QStringLiteral("это не файл."));

    // SQLite takes an empty file for a new database and would write into it, so look at the header first.
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            return StoreResult::failure(
                QStringLiteral("Файл каталога %1 не удаётся прочитать: %2").arg(shown(m_path), file.errorString()));
        }
        const QByteArray header = file.read(16);
        if (header.isEmpty())
            return notCatalogue(m_path, QStringLiteral("файл пуст."));
        if (header != QByteArray("SQLite format 3", 16))
            return notCatalogue(m_path, QStringLiteral("это не файл базы данных SQLite."));
    }

    // Without a writable folder SQLite cannot keep its journal, so such a file is only for reading too.
    const bool readOnly = !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
    // Reading a large file whole takes seconds: done only when the file may have changed since this
    // program last closed it cleanly (a first open, an end without closing, another program's write).
    const bool whole = !CleanClose::untouchedSince(m_path);
    if (!readOnly)
        CleanClose::forget(m_path);
    StoreResult result = connect(readOnly, false);
    if (!result.ok)
        return result;
    m_readOnly = readOnly;

    result = checkIntegrity(whole);
    if (!result.ok && readOnly) {
        // A catalogue in write-ahead-log mode needs to write beside itself even to be read. Where
        // nothing can be written, read the file as it stands, which is still a sound catalogue.
        close();
        result = connect(true, true);
        if (!result.ok)
            return result;
        m_readOnly = true;
        result = checkIntegrity(whole);
    }
    if (result.ok)
        result = addMissingTables();
    if (!result.ok) {
        close();
        return result;
    }
    m_checkedWhole = whole;
    m_sound = true;
    m_openedIdentity = CleanClose::identity(m_path);
    m_openedVersion = dataVersion();
    return result;
}

bool CatalogueStore::checkedWhole() const
{
    return m_checkedWhole;
}

StoreResult CatalogueStore::connect(bool readOnly, bool immutable)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (immutable) {
        options += QStringLiteral(";QSQLITE_OPEN_URI");
        db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
    } else {
        db.setDatabaseName(m_path);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString problem = errorText(db.lastError());
        db = QSqlDatabase();
        close();
        return StoreResult::failure(
            QStringLiteral("Файл каталога %1 не удаётся открыть: %2").arg(shown(m_path), problem));
    }
    return StoreResult::success();
}

StoreResult CatalogueStore::checkIntegrity(bool whole) const
{
    QSqlQuery query(connectionOf(m_connection));
    query.setForwardOnly(true);
    // Short of the whole check, one read of the schema: what fails there (a file held by another
    // program, a log that cannot be read) fails as it would in the whole one.
    const QString check = whole ? QStringLiteral("PRAGMA quick_check(5)")
                                : QStringLiteral("SELECT 'ok' FROM (SELECT count(*) FROM sqlite_master)");
    if (!query.exec(check)) {
        if (isBusy(query.lastError()))
            return busyFailure(m_path);
        return notCatalogue(m_path, errorText(query.lastError()));
    }
    QStringList report;
    while (query.next())
        report << query.value(0).toString();
    if (report != QStringList{QStringLiteral("ok")})
        return notCatalogue(m_path, report.join(QStringLiteral("; ")));
    return StoreResult::success();
}

StoreResult CatalogueStore::addMissingTables()
{
    QSqlDatabase db = connectionOf(m_connection);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    StoreResult result;

    // SQLite names ignore letter case, so a table "games" already is the table Games.
    QSet<QString> present;
    if (!runText(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), m_path, result))
        return result;
    while (query.next())
        present.insert(query.value(0).toString().toLower());

    QStringList missing;
    for (const char* name : Categories::creationOrder()) {
        const QString table = QLatin1String(name);
        if (!present.contains(table.toLower())) {
            missing << table;
            continue;
        }
        if (!runBound(query, QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {table}, m_path, result))
            return result;
        QSet<QString> columns;
        while (query.next())
            columns.insert(query.value(0).toString());
        for (const QString& field : {QStringLiteral("Name"), QStringLiteral("Ref")}) {
            if (!columns.contains(field.toLower()))
                return notCatalogue(m_path, QStringLiteral("в таблице %1 нет поля %2.").arg(table, field));
        }
    }
    if (missing.isEmpty())
        return StoreResult::success();
    // Another program's database under our name: adding nine tables would change a file that is
    // not ours.
    if (missing.size() == qsizetype(std::size(Categories::creationOrder())))
        return notCatalogue(m_path, QStringLiteral("в нём нет ни одного раздела каталога."));

    if (m_readOnly) {
        QStringList names;
        for (const QString& table : missing)
            names << Categories::byTable(table)->display();
        return StoreResult::failure(
            QStringLiteral("В файле каталога %1 нет разделов: %2. Файл доступен только для чтения, поэтому их "
                           "нельзя добавить.")
                .arg(shown(m_path), names.join(QStringLiteral(", "))));
    }

    query.finish();
    if (!runText(query, QStringLiteral("BEGIN IMMEDIATE"), m_path, result))
        return result;
    for (const QString& table : missing) {
        if (!runText(query, createTableStatement(table), m_path, result))
            break;
    }
    return finish(db, m_path, result);
}

bool CatalogueStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && connectionOf(m_connection).isOpen();
}

bool CatalogueStore::isReadOnly() const
{
    return m_readOnly;
}

void CatalogueStore::close()
{
    // Only a file found sound, kept open for writing, written by no other program meanwhile and still
    // the file opened, earns the note of a clean close.
    const bool clean = m_sound && !m_readOnly && isOpen() && dataVersion() == m_openedVersion &&
                       CleanClose::identity(m_path) == m_openedIdentity;
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = connectionOf(m_connection);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_readOnly = false;
    m_sound = false;
    // Taken once the connection is gone: closing may still write the file (a log folded back in).
    if (clean)
        CleanClose::note(m_path);
}

QString CatalogueStore::path() const
{
    return m_path;
}

StoreResult CatalogueStore::readable(const QString& table) const
{
    if (!isOpen())
        return StoreResult::failure(QStringLiteral("Файл каталога %1 не открыт.").arg(shown(m_path)));
    return checkTable(table);
}

StoreResult CatalogueStore::writable(const QString& table) const
{
    StoreResult result = readable(table);
    if (result.ok && m_readOnly) {
        result = StoreResult::failure(
            QStringLiteral("Файл каталога %1 доступен только для чтения: изменения не сохранены.").arg(shown(m_path)));
    }
    return result;
}

StoreResult CatalogueStore::titles(const QString& table, QVector<TitleRow>& out) const
{
    out.clear();
    StoreResult result = readable(table);
    if (!result.ok)
        return result;

    QSqlQuery query(connectionOf(m_connection));
    query.setForwardOnly(true);
    if (!runText(query, QStringLiteral("SELECT rowid, \"Name\" FROM %1 ORDER BY rowid").arg(quoted(table)), m_path,
                 result))
        return result;
    while (query.next()) {
        if (query.isNull(1))
            continue;
        out.append(TitleRow{query.value(0).toLongLong(), query.value(1).toString()});
    }
    if (query.lastError().isValid()) {
        out.clear();
        return sqlFailure(m_path, query.lastError());
    }
    return result;
}

StoreResult CatalogueStore::text(const QString& table, qint64 id, QString& out) const
{
    out.clear();
    StoreResult result = readable(table);
    if (!result.ok)
        return result;

    QSqlQuery query(connectionOf(m_connection));
    query.setForwardOnly(true);
    if (!runBound(query, QStringLiteral("SELECT \"Ref\" FROM %1 WHERE rowid = ?").arg(quoted(table)), {id}, m_path,
                  result))
        return result;
    if (!query.next())
        return query.lastError().isValid() ? sqlFailure(m_path, query.lastError()) : entryGone();
    out = query.value(0).toString();
    return result;
}

StoreResult CatalogueStore::add(const QString& table, const QString& title, const QString& text)
{
    StoreResult result = writable(table);
    if (result.ok)
        result = checkTitle(title);
    if (!result.ok)
        return result;

    WriteNotice notice(m_watcher, table);
    QSqlQuery query(connectionOf(m_connection));
    if (!runBound(query, QStringLiteral("INSERT INTO %1 (\"Name\", \"Ref\") VALUES (?, ?)").arg(quoted(table)),
                  {nonNull(title), nonNull(text)}, m_path, result))
        return result;
    notice.touched(query.lastInsertId().toLongLong());
    return StoreResult::success(query.lastInsertId().toLongLong());
}

StoreResult CatalogueStore::update(const QString& table, qint64 id, const QString& title, const QString& text)
{
    StoreResult result = writable(table);
    if (result.ok)
        result = checkTitle(title);
    if (!result.ok)
        return result;

    WriteNotice notice(m_watcher, table);
    notice.touched(id);
    QSqlQuery query(connectionOf(m_connection));
    if (!runBound(query, QStringLiteral("UPDATE %1 SET \"Name\" = ?, \"Ref\" = ? WHERE rowid = ?").arg(quoted(table)),
                  {nonNull(title), nonNull(text), id}, m_path, result))
        return result;
    return query.numRowsAffected() == 1 ? StoreResult::success(id) : entryGone();
}

StoreResult CatalogueStore::remove(const QString& table, qint64 id)
{
    StoreResult result = writable(table);
    if (!result.ok)
        return result;

    WriteNotice notice(m_watcher, table);
    notice.touched(id);
    QSqlQuery query(connectionOf(m_connection));
    if (!runBound(query, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table)), {id}, m_path, result))
        return result;
    return query.numRowsAffected() == 1 ? StoreResult::success() : entryGone();
}

StoreResult CatalogueStore::move(const QString& fromTable, qint64 id, const QString& toTable, const QString& title,
                                 const QString& text)
{
    StoreResult result = writable(fromTable);
    if (result.ok)
        result = checkTable(toTable);
    if (result.ok)
        result = checkTitle(title);
    if (!result.ok)
        return result;

    WriteNotice leaving(m_watcher, fromTable);
    leaving.touched(id);
    WriteNotice arriving(m_watcher, toTable);
    QSqlDatabase db = connectionOf(m_connection);
    QSqlQuery query(db);
    if (!runText(query, QStringLiteral("BEGIN IMMEDIATE"), m_path, result))
        return result;

    // Removal first, as the user sees it; the transaction makes the order irrelevant to safety.
    if (runBound(query, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(fromTable)), {id}, m_path,
                 result) &&
        query.numRowsAffected() != 1)
        result = entryGone();
    if (result.ok &&
        runBound(query, QStringLiteral("INSERT INTO %1 (\"Name\", \"Ref\") VALUES (?, ?)").arg(quoted(toTable)),
                 {nonNull(title), nonNull(text)}, m_path, result))
        result = StoreResult::success(query.lastInsertId().toLongLong());
    query.finish();
    result = finish(db, m_path, result);
    if (result.ok)
        arriving.touched(result.id);
    return result;
}

StoreResult CatalogueStore::insertBatch(const QString& table, const QVector<std::pair<QString, QString>>& entries)
{
    QVector<qint64> ids;
    return insertBatch(table, entries, ids);
}

StoreResult CatalogueStore::insertBatch(const QString& table, const QVector<std::pair<QString, QString>>& entries,
                                        QVector<qint64>& ids)
{
    ids.clear();
    StoreResult result = writable(table);
    for (qsizetype i = 0; result.ok && i < entries.size(); ++i)
        result = checkTitle(entries[i].first);
    if (!result.ok || entries.isEmpty())
        return result;

    WriteNotice notice(m_watcher, table);
    QSqlDatabase db = connectionOf(m_connection);
    QSqlQuery query(db);
    // Inside a long write the batch is a savepoint of it, so that a failure gives up this batch only.
    if (!runText(query, m_inWrite ? QStringLiteral("SAVEPOINT batch") : QStringLiteral("BEGIN IMMEDIATE"), m_path,
                 result))
        return result;
    if (prepare(query, QStringLiteral("INSERT INTO %1 (\"Name\", \"Ref\") VALUES (?, ?)").arg(quoted(table)), m_path,
                result)) {
        ids.reserve(entries.size());
        for (const auto& [title, text] : entries) {
            query.addBindValue(nonNull(title));
            query.addBindValue(nonNull(text));
            if (!run(query, m_path, result))
                break;
            ids.append(query.lastInsertId().toLongLong());
        }
    }
    query.finish();
    if (m_inWrite) {
        sqlite3* handle = handleOf(m_connection);
        if (!result.ok && handle && sqlite3_get_autocommit(handle)) {
            // SQLite gave up the whole write (it may, when the disk is full or a read fails): every
            // batch since beginWrite is gone, and what follows must not be committed on its own.
            m_inWrite = false;
        } else {
            if (!result.ok)
                query.exec(QStringLiteral("ROLLBACK TO batch"));
            if (!query.exec(QStringLiteral("RELEASE batch")) && result.ok)
                result = sqlFailure(m_path, query.lastError());
        }
    } else {
        result = finish(db, m_path, result);
    }
    if (!result.ok)
        ids.clear();
    notice.touched(ids);
    return result;
}

StoreResult CatalogueStore::beginWrite()
{
    StoreResult result = checkWritable();
    if (!result.ok)
        return result;
    if (m_inWrite)
        return StoreResult::failure(QStringLiteral("Запись в каталог уже начата."));
    QSqlQuery query(connectionOf(m_connection));
    if (runText(query, QStringLiteral("BEGIN IMMEDIATE"), m_path, result))
        m_inWrite = true;
    return result;
}

StoreResult CatalogueStore::commitWrite()
{
    if (!m_inWrite)
        return StoreResult::failure(QStringLiteral("Запись в каталог не начата."));
    QSqlDatabase db = connectionOf(m_connection);
    m_inWrite = false;
    return finish(db, m_path, StoreResult::success());
}

void CatalogueStore::rollbackWrite()
{
    if (!m_inWrite)
        return;
    m_inWrite = false;
    QSqlQuery query(connectionOf(m_connection));
    query.exec(QStringLiteral("ROLLBACK"));
}

void CatalogueStore::outsideWriteBegins()
{
    m_versionBeforeOutside = dataVersion();
    m_versionAfterOutside = -1;
    if (m_watcher)
        m_watcher->catalogueAboutToChange();
}

void CatalogueStore::outsideWriteEnded(const QString& table, const QVector<qint64>& ids)
{
    m_versionAfterOutside = rawDataVersion();
    if (m_watcher)
        m_watcher->catalogueChanged(table, ids);
}

qint64 CatalogueStore::rawDataVersion() const
{
    if (!isOpen())
        return -1;
    QSqlQuery query(connectionOf(m_connection));
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

qint64 CatalogueStore::dataVersion() const
{
    const qint64 raw = rawDataVersion();
    // Nothing has been committed since our own outside write: the count reads as it did before it.
    if (raw != -1 && raw == m_versionAfterOutside)
        return m_versionBeforeOutside;
    return raw;
}

StoreResult CatalogueStore::checkWritable() const
{
    if (!isOpen())
        return StoreResult::failure(QStringLiteral("Файл каталога %1 не открыт.").arg(shown(m_path)));
    if (m_readOnly) {
        return StoreResult::failure(QStringLiteral("Файл каталога %1 доступен только для чтения.").arg(shown(m_path)));
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    QTemporaryFile probe(folder + QStringLiteral("/.Velquist.probe-XXXXXX"));
    if (!probe.open()) {
        return StoreResult::failure(
            QStringLiteral("В папке каталога %1 нельзя создавать файлы: %2").arg(shown(folder), probe.errorString()));
    }
    probe.close();
    // A write lock taken and given back at once: it fails as a real write would (another program's
    // lock, a file the system lets us read only), and changes nothing.
    QSqlQuery query(connectionOf(m_connection));
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return sqlFailure(m_path, query.lastError());
    query.exec(QStringLiteral("ROLLBACK"));
    return StoreResult::success();
}

StoreResult CatalogueStore::backupTo(const QString& path, const CopyProgress& progress) const
{
    if (!isOpen())
        return StoreResult::failure(QStringLiteral("Файл каталога %1 не открыт.").arg(shown(m_path)));
    sqlite3* source = handleOf(m_connection);
    if (!source)
        return StoreResult::failure(QStringLiteral("Копию каталога %1 сделать нельзя.").arg(shown(m_path)));

    // A half-written copy must never take the old one's place: write beside it, then swap.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    const auto failed = [&](const QString& problem) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return StoreResult::failure(
            QStringLiteral("Копию каталога не удаётся записать в %1: %2").arg(shown(path), problem));
    };
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr) != SQLITE_OK) {
        const QString problem = QString::fromUtf8(target ? sqlite3_errmsg(target) : "недостаточно памяти");
        sqlite3_close(target);
        return failed(problem);
    }
    sqlite3_busy_timeout(target, BusyTimeoutMs);
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy) {
        const QString problem = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        return failed(problem);
    }
    // A few megabytes a step: the copy's progress shows, and a step never holds the file for long.
    constexpr int PagesPerStep = 1024;
    constexpr int RetryMs = 20;
    int rc = SQLITE_OK;
    int waited = 0;
    bool givenUp = false;
    for (;;) {
        const int total = sqlite3_backup_pagecount(copy);
        if (progress && !progress(total - sqlite3_backup_remaining(copy), total)) {
            givenUp = true;
            break;
        }
        rc = sqlite3_backup_step(copy, PagesPerStep);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < BusyTimeoutMs) {
            sqlite3_sleep(RetryMs);
            waited += RetryMs;
            continue;
        }
        waited = 0;
        if (rc != SQLITE_OK)
            break;
    }
    if (rc == SQLITE_DONE && progress)
        progress(sqlite3_backup_pagecount(copy), sqlite3_backup_pagecount(copy));
    sqlite3_backup_finish(copy);
    const QString problem = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(target);
    if (givenUp)
        return failed(QStringLiteral("копирование прервано."));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return busyFailure(m_path);
    if (rc != SQLITE_DONE)
        return failed(problem);
    if (!replaceFile(partial, path))
        return failed(QStringLiteral("файл нельзя переименовать."));
    return StoreResult::success();
}
